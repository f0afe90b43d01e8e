/*
 * Shows a single picture in a frameless top-level widget that asks to stay above other windows.
 * The widget sits by value inside the SplashWindow implementation, which forwards its calls to it,
 * so the native window lives exactly as long as the object the factory returns.
 */
#include "platform/SplashWindow.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWidget : public QWidget {
public:
    PictureWidget()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
    }

    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        // Schedules a repaint and returns; the new picture appears when events are next processed.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Shows wherever the picture is smaller than the widget or transparent, since the picture
        // is drawn unscaled from the top left corner.
        painter.fillRect(rect(), palette().window());
        painter.drawImage(QPoint(0, 0), m_picture);
    }

private:
    QImage m_picture;
};

class QtSplashWindow : public SplashWindow {
public:
    void setPicture(const QImage& picture) override { m_widget.setPicture(picture); }
    // Without a frame the outer size is the client size.
    void setOuterSize(const QSize& size) override { m_widget.resize(size - frameExtent()); }
    QSize outerSize() const override { return m_widget.frameGeometry().size(); }
    QSize clientSize() const override { return m_widget.size(); }
    void move(const QPoint& topLeft) override { m_widget.move(topLeft); }
    QPoint position() const override { return m_widget.pos(); }
    void setMask(const QRegion& region) override { m_widget.setMask(region); }
    QRegion mask() const override { return m_widget.mask(); }
    void show() override
    {
        m_widget.show();
        // Lets the window appear before a caller that stays busy returns to the event loop.
        QCoreApplication::processEvents();
    }
    bool isVisible() const override { return m_widget.isVisible(); }

private:
    QSize frameExtent() const { return m_widget.frameGeometry().size() - m_widget.size(); }

    PictureWidget m_widget;
};

} // namespace

std::unique_ptr<SplashWindow> CreateSplashWindow() { return std::make_unique<QtSplashWindow>(); }
