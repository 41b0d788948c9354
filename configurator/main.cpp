#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarnel 0.9");
    QWidget window;
    window.setWindowTitle("Tarnel 0.9");
    window.show();
    app.exec();
    return 0;
}
