// Build tool: renders an SVG picture into a square PNG of each size asked for.
//   RenderIcon picture.svg out-dir context/name size...
// writes out-dir/NxN/context/name.png, the icon theme's layout.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s picture.svg out-dir context/name size...\n", argv[0]);
        return 2;
    }
    // Fonts for the pictures' letters, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        QImageReader reader(picture, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
            return 1;
        }
        const QString file = out.filePath(QStringLiteral("%1x%1/").arg(size) + name + QStringLiteral(".png"));
        if (!out.mkpath(QFileInfo(file).path()) || !image.save(file)) {
            std::fprintf(stderr, "%s: cannot write the %dx%d picture\n", argv[1], size, size);
            return 1;
        }
    }
    return 0;
}
