/*
 * Holds the texts the download shows the user, in UTF-8, as compile-time string views: first the
 * messages of a whole download, then the reasons given for one failed line. Being inline constexpr
 * in a header, each has a single definition however many files include it. Its size() counts UTF-8
 * bytes, not characters, so a length limit on these texts must be reckoned in bytes.
 */
#pragma once

#include <string_view>

namespace pixtrawl {

// The download's texts shown to the user, in UTF-8.
inline constexpr std::string_view DownloadFinishedMessage = "图片下载完成！";
inline constexpr std::string_view NothingToDownloadMessage = "没有可下载的图片地址！";
// Ends in a full-width colon, so it reads as the head of a longer line rather than a whole
// sentence. FolderNotOpenedMessage, ReasonCannotWrite and ReasonOtherFailure end the same way.
inline constexpr std::string_view FolderNotMadeMessage = "无法创建文件夹：";
inline constexpr std::string_view StoppedMessage = "已停止";
inline constexpr std::string_view FolderNotOpenedMessage = "无法在文件管理器中打开文件夹：";

// Reasons of a failed line.
inline constexpr std::string_view ReasonNotAPicture = "不是图片";
inline constexpr std::string_view ReasonNotAVideo = "不是视频";
inline constexpr std::string_view ReasonSchemeRefused = "只能下载 http 和 https 地址";
inline constexpr std::string_view ReasonBadAddress = "地址无效";
inline constexpr std::string_view ReasonHostNotFound = "找不到服务器";
inline constexpr std::string_view ReasonNoConnection = "无法连接服务器";
inline constexpr std::string_view ReasonConnectTimeout = "连接超时";
inline constexpr std::string_view ReasonStalled = "下载停滞";
inline constexpr std::string_view ReasonTimedOut = "下载超时";
// Pictures and videos have separate reasons for the same kind of failure (ReasonTooBig and
// ReasonVideoTooBig, ReasonNotWhole and ReasonVideoNotWhole, ReasonNotAPicture and
// ReasonNotAVideo), so a reason names the kind of file it refers to.
inline constexpr std::string_view ReasonTooBig = "图片过大";
inline constexpr std::string_view ReasonVideoTooBig = "视频过大";
inline constexpr std::string_view ReasonNotHttp = "服务器的回答不是 HTTP";
inline constexpr std::string_view ReasonTooLong = "地址过长";
inline constexpr std::string_view ReasonCutShort = "传输中断，文件不完整";
inline constexpr std::string_view ReasonTooManyRedirects = "重定向次数过多";
inline constexpr std::string_view ReasonCannotWrite = "无法写入文件：";
inline constexpr std::string_view ReasonCancelled = "已取消";
inline constexpr std::string_view ReasonOtherFailure = "下载失败：";
inline constexpr std::string_view ReasonNotWhole = "图片不完整";
inline constexpr std::string_view ReasonVideoNotWhole = "视频不完整";
// Ends in "HTTP " with a trailing blank, so like the colon-ended texts it reads as the head of a
// longer text.
inline constexpr std::string_view ReasonNoPictureAnswer = "服务器没有给出完整的图片：HTTP ";
inline constexpr std::string_view ReasonBadCertificate = "证书无效（自签名或过期）";
inline constexpr std::string_view ReasonSecureConnection = "无法建立安全连接（TLS）";
inline constexpr std::string_view ReasonHeadersTooBig = "服务器的回答头过大";
inline constexpr std::string_view ReasonTooManyHeaders = "服务器的回答头过多";
inline constexpr std::string_view ReasonProxyNotFound = "找不到代理服务器";
inline constexpr std::string_view ReasonProxyFailed = "代理服务器出错";
inline constexpr std::string_view ReasonNothingAnswered = "服务器没有回答就断开了连接";
inline constexpr std::string_view ReasonSendFailed = "发送请求时连接中断";
inline constexpr std::string_view ReasonBadEncoding = "服务器发来的压缩数据无法解开";
inline constexpr std::string_view ReasonHttp2 = "HTTP/2 传输出错";
inline constexpr std::string_view ReasonOutOfMemory = "内存不足";
inline constexpr std::string_view ReasonTooManyPixels = "图片过大，无法转换";
inline constexpr std::string_view ReasonNotConverted = "图片无法转换";
inline constexpr std::string_view ReasonNotDecoded = "无法显示";

} // namespace pixtrawl
