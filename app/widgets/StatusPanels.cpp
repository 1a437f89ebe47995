/*
 * Builds the four panels once, each with its fixed width from PanelWidths, added left to right.
 * The accessors index them with at(), so a panel number outside 0 to 3 throws std::out_of_range.
 */
#include "widgets/StatusPanels.h"

#include <QLabel>

namespace pixtrawl {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("stat1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Plain text, so markup-like text shows literally.
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(PanelWidths[static_cast<std::size_t>(i)]);
        addWidget(panel);
        m_panels[static_cast<std::size_t>(i)] = panel;
    }
}

QString StatusPanels::panelText(int panel) const { return m_panels.at(static_cast<std::size_t>(panel))->text(); }

void StatusPanels::setPanelText(int panel, const QString& text)
{
    m_panels.at(static_cast<std::size_t>(panel))->setText(text);
}

} // namespace pixtrawl
