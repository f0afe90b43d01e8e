// The yardstick for the memory of a large alpha skin: a Qt program that
// shows one PNG in a frameless window with an alpha channel and nothing else.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(const QImage& picture)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_picture(picture)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PictureWindow window(QImage(QString::fromLocal8Bit(argv[1])));
    window.show();
    return app.exec();
}
