// A bare Qt window with the controls of MainWindow (labels, two line boxes, two radio buttons
// in a group box, a button, a drawing panel and an output box) at Qt's own fonts, for the
// start-up benchmark to set the program against: like startup_probe, it writes "ready" to
// standard output once it has been painted and the event loop is about to wait, and closes.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "idlewatch.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ruvo字符图生成器"));
    window.setGeometry(50, 50, 800, 600);
    (new QLabel(QStringLiteral("请输入文字："), &window))->setGeometry(8, 8, 72, 24);
    (new QLineEdit(QStringLiteral("Ruvo工作室http://www.ruvo.example"), &window))
        ->setGeometry(80, 5, 430, 32);
    (new QLabel(QStringLiteral("显示字符："), &window))->setGeometry(518, 9, 56, 24);
    (new QLineEdit(QStringLiteral("Ruvo"), &window))->setGeometry(579, 5, 104, 32);
    auto* group = new QGroupBox(&window);
    group->setGeometry(8, 40, 170, 40);
    (new QRadioButton(QStringLiteral("横向显示"), group))->setGeometry(12, 12, 71, 24);
    (new QRadioButton(QStringLiteral("纵向显示"), group))->setGeometry(88, 11, 71, 24);
    (new QPushButton(QStringLiteral("开始转换"), &window))->setGeometry(688, 3, 92, 72);
    (new QWidget(&window))->setGeometry(190, 40, 490, 40);
    (new QPlainTextEdit(&window))->setGeometry(8, 88, 776, 500);

    IdleWatch watch([&window](QObject* receiver) { return receiver == &window; },
                    [&window] { window.close(); });
    watch.start();
    window.show();
    return application.exec();
}
