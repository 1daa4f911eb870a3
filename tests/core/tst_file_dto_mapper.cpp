#include "core/json/record_json.h"
#include "core/records/file_dto_mapper.h"
#include "core/records/file_kinds.h"
#include "core/records/mime_types.h"
#include "support/mapping_failure.h"
#include "support/record_printing.h"

#include <QJsonDocument>
#include <QTest>

using namespace Glintpane;

class TestFileDtoMapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void rejectsWrongTypes_data();
    void rejectsWrongTypes();
    void equalityIgnoresOrigin();
    void sentTypesReadBackAsTheSameKind();
    void fileKinds_data();
    void fileKinds();
};

void TestFileDtoMapper::encodes_data()
{
    QTest::addColumn<FileDto>("file");
    QTest::addColumn<QJsonObject>("expected");

    const auto bare = [](const QString &name, const QString &mime) {
        return QJsonObject{{"id", "f1"}, {"fileName", name}, {"size", 3}, {"fileType", mime}};
    };
    const FileDto shot{.id = "f1", .fileName = "shot.png", .size = 3, .fileType = FileType::image};
    QTest::newRow("nulls left out") << shot << bare("shot.png", "image/png");
    QTest::newRow("upper-case extension")
        << shot.copyWith({.fileName = "SHOT.PNG"}) << bare("SHOT.PNG", "image/png");
    QTest::newRow("no extension") << shot.copyWith({.fileName = "README"})
                                  << bare("README", "application/octet-stream");
    QTest::newRow("unknown extension")
        << shot.copyWith({.fileName = "a.qqq"}) << bare("a.qqq", "application/octet-stream");
    QTest::newRow("ends with a point")
        << shot.copyWith({.fileName = "a.png."}) << bare("a.png.", "application/octet-stream");
    QTest::newRow("bare extension as name") << shot.copyWith({.fileName = "png"}) << bare("png", "image/png");
    QTest::newRow("in-memory kind not written")
        << shot.copyWith({.fileName = "a.mp3", .fileType = FileType::pdf}) << bare("a.mp3", "audio/mpeg");

    QJsonObject full = bare("notes.txt", "text/plain");
    full.insert("hash", "h");
    full.insert("preview", "hello");
    full.insert("timestamp", qint64(1714558830123));
    full.insert("fingerprint", "fp");
    full.insert("alias", "Desk");
    QTest::newRow("every field") << FileDto{.id = "f1",
                                            .fileName = "notes.txt",
                                            .size = 3,
                                            .fileType = FileType::text,
                                            .hash = "h",
                                            .preview = "hello",
                                            .timestamp = 1714558830123,
                                            .fingerprint = "fp",
                                            .alias = "Desk"}
                                 << full;
}

void TestFileDtoMapper::encodes()
{
    QFETCH(FileDto, file);
    QFETCH(QJsonObject, expected);

    QCOMPARE(FileDtoMapper::encode(file), expected);
    QCOMPARE(toMap(file), expected);
}

void TestFileDtoMapper::decodes_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<FileType>("expected");

    QTest::newRow("image MIME") << "image/png" << FileType::image;
    QTest::newRow("unknown image MIME") << "image/x-anything" << FileType::image;
    QTest::newRow("video MIME") << "video/quicktime" << FileType::video;
    QTest::newRow("audio MIME") << "audio/flac" << FileType::audio;
    QTest::newRow("pdf") << "application/pdf" << FileType::pdf;
    QTest::newRow("markdown") << "text/markdown" << FileType::text;
    QTest::newRow("android package") << "application/vnd.android.package-archive" << FileType::apk;
    QTest::newRow("octet stream") << "application/octet-stream" << FileType::other;
    QTest::newRow("upper-case MIME") << "IMAGE/PNG" << FileType::other;
    QTest::newRow("value name") << "image" << FileType::image;
    QTest::newRow("apk value name") << "apk" << FileType::apk;
    QTest::newRow("unknown name") << "toaster" << FileType::other;
}

void TestFileDtoMapper::decodes()
{
    QFETCH(QString, fileType);
    QFETCH(FileType, expected);

    const QJsonObject json{{"id", "f1"}, {"fileName", "a"}, {"size", 3}, {"fileType", fileType}};
    QCOMPARE(FileDtoMapper::decode(json),
             (FileDto{.id = "f1", .fileName = "a", .size = 3, .fileType = expected}));
}

void TestFileDtoMapper::rejectsWrongTypes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    const auto with = [](const char *fields) {
        return QByteArray(R"({"id":"f1","fileName":"a.png","fileType":"image/png")") + fields + "}";
    };
    QTest::newRow("size missing") << with("") << "decode of FileDto.size failed: the key is missing";
    QTest::newRow("size as text") << with(R"(,"size":"3")")
                                  << "decode of FileDto.size failed: expected an integer, got a text";
    QTest::newRow("size with fraction")
        << with(R"(,"size":1.5)") << "decode of FileDto.size failed: expected an integer, got a number";
    QTest::newRow("timestamp as text")
        << with(R"(,"size":3,"timestamp":"5")")
        << "decode of FileDto.timestamp failed: expected an integer or null, got a text";
    QTest::newRow("hash as number") << with(R"(,"size":3,"hash":5)")
                                    << "decode of FileDto.hash failed: expected a text or null, got a number";
    QTest::newRow("file type as number")
        << QByteArray(R"({"id":"f1","fileName":"a","size":3,"fileType":5})")
        << "decode of FileDto.fileType failed: expected a text, got a number";
    QTest::newRow("id as number") << QByteArray(R"({"id":1,"fileName":"a","size":3,"fileType":"image"})")
                                  << "decode of FileDto.id failed: expected a text, got a number";
    QTest::newRow("not an object") << QByteArray("[1]") << "decode of FileDto failed: expected an object";
}

void TestFileDtoMapper::rejectsWrongTypes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);

    QCOMPARE(mappingFailureOf([&] { fromJsonText<FileDto>(json); }), error);
}

void TestFileDtoMapper::equalityIgnoresOrigin()
{
    const FileDto file{
        .id = "f1", .fileName = "a.png", .size = 3, .fileType = FileType::image, .timestamp = 1};
    const FileDto elsewhere = file.copyWith({.timestamp = 2, .fingerprint = "fp", .alias = "Desk"});
    QCOMPARE(elsewhere, file);
    QCOMPARE(qHash(elsewhere), qHash(file));
    QVERIFY(file.copyWith({.preview = "x"}) != file);
    QVERIFY(file.copyWith({.size = 4}) != file);

    const FileDto read = FileDtoMapper::decode(
        QJsonObject{{"id", "f1"}, {"fileName", "a"}, {"size", 3}, {"fileType", "image"}});
    QCOMPARE(read.timestamp, std::nullopt);
}

void TestFileDtoMapper::sentTypesReadBackAsTheSameKind()
{
    const QStringList extensions{"bmp", "jpg",  "jpeg", "heic", "png", "gif", "webp",
                                 "tif", "tiff", "mp4",  "mov",  "mp3", "wav", "m4a",
                                 "ogg", "wma",  "aac",  "flac", "pdf", "txt", "apk"};
    for (const QString &extension : extensions) {
        const FileDto file{.id = "f", .fileName = "a." + extension, .size = 1};
        const QString mime = mimeTypeOf(file);
        QVERIFY2(mime != "application/octet-stream", qPrintable(extension));
        QCOMPARE(fileTypeOfMimeType(mime), fileTypeOf(file.fileName));
    }
    QCOMPARE(mimeTypeOf(FileDto{.fileName = "a.pdf"}), "application/pdf");
    QCOMPARE(mimeTypeOf(FileDto{.fileName = "a.txt"}), "text/plain");
    QCOMPARE(mimeTypeOf(FileDto{.fileName = "a.apk"}), "application/vnd.android.package-archive");
}

void TestFileDtoMapper::fileKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<FileType>("kind");

    QTest::newRow("only the last point") << "shot_2024-01-02_10.20.30.png"
                                         << "png" << FileType::image;
    QTest::newRow("upper case") << "PHOTO.JPG"
                                << "jpg" << FileType::image;
    QTest::newRow("mixed case") << "photo.Jpeg"
                                << "jpeg" << FileType::image;
    QTest::newRow("heic") << "x.HEIC"
                          << "heic" << FileType::image;
    QTest::newRow("video") << "clip.MOV"
                           << "mov" << FileType::video;
    QTest::newRow("audio") << "song.flac"
                           << "flac" << FileType::audio;
    QTest::newRow("pdf") << "a.pdf"
                         << "pdf" << FileType::pdf;
    QTest::newRow("text") << "a.txt"
                          << "txt" << FileType::text;
    QTest::newRow("apk") << "a.apk"
                         << "apk" << FileType::apk;
    QTest::newRow("double extension") << "archive.tar.gz"
                                      << "gz" << FileType::other;
    QTest::newRow("ends with a point") << "name."
                                       << "" << FileType::other;
    QTest::newRow("no point") << "png"
                              << "" << FileType::other;
    QTest::newRow("hidden-style name") << ".png"
                                       << "png" << FileType::image;
    QTest::newRow("point only in folder") << "C:\\my.folder\\file"
                                          << "folder\\file" << FileType::other;
    QTest::newRow("svg") << "a.svg"
                         << "svg" << FileType::other;
    QTest::newRow("avif") << "a.avif"
                          << "avif" << FileType::other;
    QTest::newRow("heif") << "a.heif"
                          << "heif" << FileType::other;
    QTest::newRow("mkv") << "a.mkv"
                         << "mkv" << FileType::other;
    QTest::newRow("webm") << "a.webm"
                          << "webm" << FileType::other;
}

void TestFileDtoMapper::fileKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(FileType, kind);

    QCOMPARE(fileExtension(name), extension);
    QCOMPARE(fileTypeOf(name), kind);
}

QTEST_GUILESS_MAIN(TestFileDtoMapper)
#include "tst_file_dto_mapper.moc"
