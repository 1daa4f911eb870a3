// A peer's name cannot pass for another: the characters that draw nothing or reorder
// the text, and runs of combining marks, go where the name is received; names in every
// script of the interface's languages come through as they are; and a name that reads
// like a saved device's, from another device, is found.
#include "core/texts/peer_text.h"
#include "net/discovery/device_from_register_dto.h"
#include "net/pairing/look_alike_device.h"

#include <QTest>

using namespace Glintpane;
using namespace Qt::StringLiterals;

namespace {

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

FavoriteDevice saved(const QString &fingerprint, const QString &alias,
                     std::optional<QString> editedAlias = std::nullopt)
{
    return FavoriteDevice{.id = fingerprint + "-id",
                          .fingerprint = fingerprint,
                          .ip = "10.0.0.5",
                          .alias = alias,
                          .pairId = "p",
                          .editedAlias = std::move(editedAlias)};
}

} // namespace

class TstPeerNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receivedNameIsCleaned_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        // What draws nothing, or changes how the rest is drawn, goes.
        QTest::newRow("zero-width space") << u"Desk\u200BPC"_s << u"DeskPC"_s;
        QTest::newRow("zero-width non-joiner and joiner") << u"De\u200Csk\u200D PC"_s << u"Desk PC"_s;
        QTest::newRow("word joiner") << u"Desk\u2060 PC"_s << u"Desk PC"_s;
        QTest::newRow("byte-order mark") << u"\uFEFFDesk PC"_s << u"Desk PC"_s;
        QTest::newRow("Arabic letter mark") << u"Desk\u061C PC"_s << u"Desk PC"_s;
        QTest::newRow("directional marks") << u"\u200EDesk\u200F PC"_s << u"Desk PC"_s;
        QTest::newRow("right-to-left override") << u"Desk \u202ECP"_s << u"Desk CP"_s;
        QTest::newRow("embeddings and pop") << u"\u202ADesk\u202B\u202C PC\u202D"_s << u"Desk PC"_s;
        QTest::newRow("isolates") << u"\u2066Desk\u2067 \u2068PC\u2069"_s << u"Desk PC"_s;
        QTest::newRow("soft hyphen") << u"Desk\u00AD PC"_s << u"Desk PC"_s;
        QTest::newRow("tag characters") << u"Desk PC\U000E0041\U000E007F"_s << u"Desk PC"_s;
        QTest::newRow("variation selectors") << u"Desk\uFE0F PC\U000E0100"_s << u"Desk PC"_s;
        QTest::newRow("combining grapheme joiner") << u"Desk\u034F PC"_s << u"Desk PC"_s;
        QTest::newRow("Hangul filler alone") << u"\u3164"_s << QString();
        QTest::newRow("line break and tab") << u"Desk\nPC\t"_s << u"DeskPC"_s;
        // A letter keeps a few marks; the ones past them go, each letter counted anew.
        QTest::newRow("long run of marks")
            << u"q"_s + repeated(u"\u0336"_s, 30) << u"q"_s + repeated(u"\u0336"_s, 4);
        QTest::newRow("runs on every letter") << repeated(u"a\u0300\u0301\u0302\u0303\u0304\u0306"_s, 2)
                                              << repeated(u"\u00E0\u0301\u0302\u0303\u0304"_s, 2);
        QTest::newRow("marks with nothing under them")
            << repeated(u"\u0489"_s, 9) << repeated(u"\u0489"_s, 4);
        QTest::newRow("marks split by zero-width spaces")
            << u"x\u0301\u200B\u0301\u200B\u0301\u200B\u0301\u200B\u0301"_s << u"x\u0301\u0301\u0301\u0301"_s;
        // The cut comes after the cleaning.
        QTest::newRow("cut to the name length")
            << repeated(u"a\u200B"_s, 80) << QString(kPeerNameLength, u'a');
        // Names of the interface's languages are kept as they are.
        QTest::newRow("Arabic with vowel marks and shadda") << u"حاسوب مُحَمَّد"_s << u"حاسوب مُحَمَّد"_s;
        QTest::newRow("Chinese") << u"客厅的电脑"_s << u"客厅的电脑"_s;
        QTest::newRow("Japanese") << u"田中のノートＰＣ"_s << u"田中のノートＰＣ"_s;
        QTest::newRow("Korean") << u"거실 컴퓨터"_s << u"거실 컴퓨터"_s;
        QTest::newRow("Greek") << u"Υπολογιστής της Μαρίας"_s << u"Υπολογιστής της Μαρίας"_s;
        QTest::newRow("Russian") << u"Ноутбук Саши"_s << u"Ноутбук Саши"_s;
        QTest::newRow("Czech") << u"Počítač Jiřího"_s << u"Počítač Jiřího"_s;
        QTest::newRow("Turkish") << u"Ayşe'nin Bilgisayarı"_s << u"Ayşe'nin Bilgisayarı"_s;
        QTest::newRow("Vietnamese") << u"Máy tính của Đức"_s << u"Máy tính của Đức"_s;
        // Sent decomposed, as some systems keep names: composed, and still whole.
        QTest::newRow("Vietnamese decomposed")
            << u"Ma\u0301y ti\u0301nh cu\u0309a \u0110u\u031B\u0301c"_s << u"Máy tính của Đức"_s;
        QTest::newRow("Tibetan stack") << u"ལྷ་སྒྲུབ"_s << u"ལྷ་སྒྲུབ"_s;
        QTest::newRow("emoji") << u"Tom's \U0001F4BB"_s << u"Tom's \U0001F4BB"_s;
    }
    // Every description received passes peerDescription, which cleans its name and model.
    void receivedNameIsCleaned()
    {
        QFETCH(QString, received);
        QFETCH(QString, shown);
        const RegisterDto cleaned = peerDescription(RegisterDto{.alias = received, .deviceModel = received});
        QCOMPARE(cleaned.alias, shown);
        QCOMPARE(cleaned.deviceModel, std::optional<QString>(shown));
    }

    void namesThatReadAlike_data()
    {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("alike");
        QTest::newRow("letter case") << "Desk PC"
                                     << "dESK pc" << true;
        QTest::newRow("zero-width characters") << "Desk PC" << u"D\u200Be\u2060sk\uFEFF PC"_s << true;
        QTest::newRow("spaces") << "Desk PC" << u"Desk\u00A0 \u3000PC "_s << true;
        QTest::newRow("full-width letters") << "Desk PC" << u"Ｄｅｓｋ ＰＣ"_s << true;
        QTest::newRow("styled letters") << "Desk PC" << u"𝐃𝐞𝐬𝐤 𝐏𝐂"_s << true;
        QTest::newRow("marks") << "Desk PC" << u"De\u0301sk P\u0307C"_s << true;
        QTest::newRow("dotted capital I") << "MARIA" << u"Mar\u0130a"_s << true;
        QTest::newRow("Greek tonos") << u"Μαρία"_s << u"ΜΑΡΙΑ"_s << true;
        QTest::newRow("composed and decomposed") << u"Đức"_s << u"\u0110u\u031B\u0301c"_s << true;
        QTest::newRow("another name") << "Desk PC"
                                      << "Desk PC 2" << false;
        QTest::newRow("another script") << u"客厅"_s << u"卧室"_s << false;
        QTest::newRow("nothing to read") << u"\u200B"_s << "" << true;
    }
    void namesThatReadAlike()
    {
        QFETCH(QString, one);
        QFETCH(QString, other);
        QFETCH(bool, alike);
        QCOMPARE(nameAsRead(one) == nameAsRead(other), alike);
    }

    void lookAlikeIsAnotherSavedDevice()
    {
        const QList<FavoriteDevice> devices{saved("aa11", "Laptop"), saved("bb22", "DESKTOP-7Q", "Mum's PC"),
                                            saved("cc33", "Desk PC")};
        const auto found = [&](const QString &name, const QString &fingerprint) {
            const std::optional<FavoriteDevice> device = lookAlikeSavedDevice(devices, name, fingerprint);
            return device ? device->fingerprint : QString();
        };
        // Its own saved entry is no look-alike, whatever the case of the fingerprint.
        QCOMPARE(found("Desk PC", "CC33"), QString());
        QCOMPARE(found(u"Desk\u200BPC"_s, "dd44"), QStringLiteral("cc33"));
        // The name the user gave a device counts as much as its own.
        QCOMPARE(found(u"mum's pc"_s, "dd44"), QStringLiteral("bb22"));
        QCOMPARE(found("DESKTOP-7Q", "dd44"), QStringLiteral("bb22"));
        QCOMPARE(found("Kitchen", "dd44"), QString());
        // A name of nothing but invisible characters is like no saved name.
        QCOMPARE(lookAlikeSavedDevice({saved("aa11", "")}, u"\u200B"_s, "dd44"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstPeerNames)
#include "tst_peer_names.moc"
