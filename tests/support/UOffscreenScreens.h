// Screens for the offscreen platform of a window test, set before the application is made.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

/// Writes the platform's screen configuration (JSON) to a file of this process alone and points
/// the offscreen platform at it: the tests that call it measure against these screens. Test
/// processes run side by side: a file shared between them could be read while another one
/// rewrites it. Returns false when the file cannot be written.
inline bool ConfigureOffscreenScreens(const char* screensJson)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("penvia-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(screensJson) < 0)
        return false;
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    // The platform reads the file while the application is made; gone when the process ends.
    static const struct SRemover
    {
        QString path;
        ~SRemover() { QFile::remove(path); }
    } remover{path};
    return true;
}
