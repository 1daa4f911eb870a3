// The PNG writer's pixels survive the trip through libspng for any width and format.

#include "capture/platform/png_file_writer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestPngFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryPixel_data();
    void keepsEveryPixel();
};

void TestPngFileWriter::keepsEveryPixel_data()
{
    QTest::addColumn<QImage>("image");

    QRandomGenerator random(7);
    const auto noise = [&random](QSize size, QImage::Format format) {
        QImage image(size, format);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, random.generate());
        }
        return image;
    };
    QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32);
    // 7 * 3 bytes per row: rows of the PNG are not word-aligned.
    QTest::newRow("odd width") << noise({7, 5}, QImage::Format_RGB32);
    QTest::newRow("translucent pixels lose their alpha") << noise({33, 9}, QImage::Format_ARGB32);
    QTest::newRow("other formats are converted")
        << noise({10, 4}, QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888);
}

void TestPngFileWriter::keepsEveryPixel()
{
    QFETCH(QImage, image);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));

    PngFileWriter::write(image, path);

    const QImage written(path, "PNG");
    QCOMPARE(written.hasAlphaChannel(), false);
    QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, opaque.pixel(x, y) | 0xff000000u);
    }
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), opaque.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestPngFileWriter)
#include "tst_png_file_writer.moc"
