/*
 * Lets the item-page capture read the item address box and drive the window's code area and
 * progress bar. Each call forwards straight to its widget, and the address is turned into bytes
 * with the code page.
 */
#include "WindowCaptureTarget.h"

#include "CodeAreaEdit.h"
#include "ProgressBar.h"
#include "QtText.h"

#include <QLineEdit>

namespace pixtrawl {

WindowCaptureTarget::WindowCaptureTarget(const QLineEdit& itemAddress, CodeAreaEdit& codeArea, ProgressBar& progress,
                                         const CodePage& codePage)
    : m_itemAddress(itemAddress), m_codeArea(codeArea), m_progress(progress), m_codePage(codePage)
{
}

// The address as bytes in the code page, not as UTF-16 text.
std::string WindowCaptureTarget::ItemAddress() const { return ToBytes(m_itemAddress.text(), m_codePage); }

// The length is counted in bytes of the code area's text, not in characters.
std::size_t WindowCaptureTarget::CodeAreaLength() const { return m_codeArea.Bytes().size(); }

void WindowCaptureTarget::SetCodeArea(std::string_view text) { m_codeArea.SetBytes(text); }

void WindowCaptureTarget::SetProgressMaximum(int maximum) { m_progress.SetMaximum(maximum); }

void WindowCaptureTarget::SetProgressPosition(int position) { m_progress.SetPosition(position); }

} // namespace pixtrawl
