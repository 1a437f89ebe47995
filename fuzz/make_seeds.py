#!/usr/bin/env python3
"""Writes the seed corpus: realistic description fragments in GBK and UTF-8.

The targets read their choices (code page, host filter, ...) from the last bytes of
an input and the text from the front, so each seed is a page fragment followed by a
few choice bytes. Run again after changing the fragments; the output is stable."""
import pathlib

here = pathlib.Path(__file__).resolve().parent
out = here / "seeds"

fragments = {
    "item_description": (
        '<div class="content" id="J_DivItemDesc">\r\n<p><img src="//img.alicdn.com/imgextra/i1/2206/'
        'O1CN01abc_!!2206.jpg" alt="宝贝详情"></p>\r\n<p style="text-align:center">'
        '<img src="https://img.alicdn.com/imgextra/i2/2206/O1CN01def_!!2206.png_400x400.jpg"></p>\n'
        '<img src="//img.alicdn.com/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif" class="placeholder">\n'
        '</div><div id="reviews" class="tb-reviews">累计评价</div>'
    ),
    "shop_home": (
        '<div id="content" class="eshop head-expand tb-shop">\n<a href="//shop123.taobao.com">'
        '<img src="//gdp.alicdn.com/imgextra/i3/123/TB2shop_START.png"></a>'
        "<img src='//gdp.alicdn.com/bao/uploaded/i4/banner_END.gif'>\r<span title=\"店铺首页\">"
        '<img data-ks-lazyload="//gd3.alicdn.com/imgextra/main.jpg_60x60q90.jpg"></span></div>'
    ),
    "main_pictures": (
        '<div class="tb-summary tb-clear"><ul id="J_UlThumb"><li><a href="#"><img src="//gd1.alicdn.com/'
        'imgextra/i1/10/TB1a.jpg_50x50.jpg_.webp"></a></li>\n<li><img src="//gd2.alicdn.com/imgextra/'
        'i2/10/TB1b.jpg"></li><li data-value="1627207:28341">颜色分类：黑色</li></ul></div>'
    ),
    "source_list": (
        "http://img.alicdn.com/imgextra/i1/a.jpg\r\nhttp:/\nhttp://img.alicdn.com/imgextra/i2/c.gif\r\n"
        "/img.alicdn.com/x.png/img.alicdn.com/y.jpg\nhttps://other.example/z.jpg\r\r\n\n"
    ),
    "instruction_lines": (
        "自定义模式：通过浏览器的审核元素，获取相应CSS后提取图片的\r\n"
        '淘宝描述的css标签为：<div class="content" id="J_DivItemDesc">\r\n'
    ),
}

# GBK texts where a split pattern follows a lead byte: "_" and "E" can be trail bytes.
gbk_only = {
    "gbk_trail_bytes": b'<img src="//img.alicdn.com/\xb0_START/\xb0\xb0_END/a.jpg">\xcc\xe1\xca\xbe\r\n'
                       b'<div id="reviews"\xb0id="J_DivItemDesc">\xb0<div id="reviews">',
}

choices = {"a": b"\x00\x00\x00", "b": b"\x01\x01\x01", "c": b"\x02\x03\x01"}

out.mkdir(exist_ok=True)
for name, text in fragments.items():
    for encoding in ("utf-8", "gbk"):
        data = text.encode(encoding)
        for suffix, tail in choices.items():
            (out / f"{name}_{encoding.replace('-', '')}_{suffix}").write_bytes(data + tail)
for name, data in gbk_only.items():
    for suffix, tail in choices.items():
        (out / f"{name}_{suffix}").write_bytes(data + tail)
(out / "nul_and_line_ends_a").write_bytes(b'a\r\nb\n\rc\rd\x00//img.alicdn.com/e.jpg"\r\n' + choices["a"])

# The item-page reader's own page fixtures, whole, and the answers of description addresses.
item_pages = here.parent / "tests" / "extract" / "fixtures" / "item_pages"
for page in sorted(item_pages.glob("*.html")):
    (out / f"item_page_{page.stem}").write_bytes(page.read_bytes())
description_answers = {
    "desc_script": "var desc='<p><img src=\\'//img.alicdn.com/imgextra/i1/1/O1CN01d_!!1.jpg_q90.jpg\\'>"
                   "<img data-ks-lazyload=\"//img.alicdn.com/d2.jpg\" src=\"//img.alicdn.com/spaceball.gif\"></p>';",
    "offer_details": 'var offer_details={"content":"<div><img src=\\"https:\\/\\/cbu01.alicdn.com\\/img\\/ibank\\/'
                     'O1CN01x_!!1.220x220.jpg\\"><\\/div>","lang":"\\u4e2d"};',
}
for name, text in description_answers.items():
    (out / f"item_description_answer_{name}").write_bytes(text.encode("utf-8"))
# The forms a page assigns its data object in, for the finders.
data_object_forms = {
    "json_parse": 'window.__INIT_DATA=JSON.parse("{\\"data\\":{\\"1\\":{\\"componentType\\":'
                  '\\"@ali/tdmod-pc-od-main-pic\\",\\"data\\":{\\"offerImgList\\":[\\"\\\\u002F\\\\u002F'
                  'cbu01.alicdn.com/a.jpg\\"]}}}}");',
    "call_argument": 'window.context=(function(b,d){return d})(window.contextPath,{"result":{"data":{"gallery":'
                     '{"fields":{"offerImgList":["//cbu01.alicdn.com/b.jpg"],"video":{"videoId":0}}}}}});',
    "variable": 'var b = {"loaderData":{"home":{"data":{"res":{"item":{"images":["//img.alicdn.com/c.jpg"],'
                '"pcADescUrl":"//market.m.taobao.com/desc/index.html?id=1"}}}}}};for (var k in a) {b[k] = a[k]}'
                'window.__ICE_APP_CONTEXT__=b;',
}
for name, text in data_object_forms.items():
    (out / f"item_data_object_{name}").write_bytes(text.encode("utf-8"))

