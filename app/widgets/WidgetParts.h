#pragma once

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace pixtrawl::WidgetParts {

// The small steps that every part of the window is laid out with.

inline void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Object names let the window's tests and the accessibility tools find a control.
template <class Object>
Object* Named(Object* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A panel filled with its own colour.
template <class Panel>
Panel* MakePanel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* panel = Named(new Panel(parent), name);
    panel->setAutoFillBackground(true);
    Colour(panel, QPalette::Window, colour);
    return panel;
}

// A column without margins or gaps.
inline QVBoxLayout* Column(QWidget* parent)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// A raised panel frame of one pixel around the content, which fills it.
inline QFrame* RaisedFrameAround(QWidget* content, const char* name)
{
    auto* frame = Named(new QFrame, name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    QVBoxLayout* column = Column(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(content);
    return frame;
}

} // namespace pixtrawl::WidgetParts
