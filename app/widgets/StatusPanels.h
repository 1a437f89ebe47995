#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

namespace pixtrawl {

// The status bar with its four fixed-width panels of plain left-aligned text, each
// in a lowered frame, and the size grip at its right end.
class StatusPanels final : public QStatusBar {
public:
    static constexpr int PanelCount = 4;
    // The day's stamp always has eight digits (and more with a separator), so its
    // panel is wide enough to show them whole.
    static constexpr std::array<int, PanelCount> PanelWidths{100, 500, 66, 120};

    explicit StatusPanels(QWidget* parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

private:
    std::array<QLabel*, PanelCount> m_panels{};
};

} // namespace pixtrawl
