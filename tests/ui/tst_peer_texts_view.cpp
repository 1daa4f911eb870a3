// A name or message a peer chose is drawn as the characters it holds, never as markup:
// on the capture card, the pairing page, the "Pair with …?" sheet and a snack bar,
// read back from the drawn labels and through the accessibility tree. A scan of every
// view keeps new labels from falling back to the toolkit's guess at rich text.
#include "capture/platform/fake_capture_service.h"
#include "capture/request/capture_page_actions.h"
#include "core/state/container.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "support/fake_peer_probe.h"
#include "support/main_view_window.h"
#include "support/pairing_peer.h"
#include "support/test_identity.h"
#include "ui/pages/capture/capture_page_model.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

enum class Place { captureCard, pairingPage, pairSheet, errorSnackBar };

// Every label of the window whose text holds `text`.
void collectTexts(QQuickItem *root, const QString &text, QList<QQuickItem *> &found)
{
    if (root->inherits("QQuickText") && root->property("text").toString().contains(text))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectTexts(child, text, found);
}

QList<QQuickItem *> textsHolding(QQuickWindow *window, const QString &text)
{
    QList<QQuickItem *> found;
    collectTexts(window->contentItem(), text, found);
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TstPeerTextsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<PairingPeer> m_self;
    std::unique_ptr<MainViewWindow> m_view;
    std::unique_ptr<PairingRequestModel> m_pairing;

    // Shows the name where the place shows a peer's text; the text it shows.
    QString open(Place place, const QString &name)
    {
        switch (place) {
        case Place::captureCard: {
            const Device device{.ip = "10.0.0.9",
                                .port = 53317,
                                .fingerprint = "peer",
                                .alias = name,
                                .deviceModel = name,
                                .deviceType = DeviceType::windows,
                                .monitorCount = 1};
            auto probe = std::make_shared<FakePeerProbe>();
            probe->answerAs(device);
            m_self = std::make_unique<PairingPeer>(TestIdentity::client(), "Laptop", QList<FavoriteDevice>{},
                                                   std::chrono::milliseconds(100),
                                                   QList<Override>{peerProbeProvider.overrideWith(probe)});
            Container &container = m_self->container();
            m_view->ui->capturePage.attach({.container = container,
                                            .actions = std::make_shared<CapturePageActions>(
                                                container, std::make_shared<FakeCaptureService>()),
                                            .desktop = true,
                                            .openUrl = {}});
            container.notifier(nearbyDevicesProvider).addOrUpdateDevice(device);
            return name;
        }
        case Place::pairingPage: {
            const FavoriteDevice candidate{.id = "peer",
                                           .fingerprint = "peer",
                                           .ip = "10.0.0.9",
                                           .port = 53317,
                                           .alias = name,
                                           .deviceType = DeviceType::linux};
            m_pairing =
                std::make_unique<PairingRequestModel>(candidate, PairingOperations{}, m_view->ui->services);
            m_view->ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("PairingRequestPage.qml")),
                                          ScreenServices::modelProperties(m_pairing.get()));
            return name;
        }
        case Place::pairSheet: {
            const QString title = QStringLiteral("Pair with %1?").arg(name);
            m_view->ui->services.showConfirmSheet(title, QStringLiteral("As soon as it is approved…"),
                                                  QStringLiteral("Send Pairing Request"), false);
            return title;
        }
        case Place::errorSnackBar:
            m_view->ui->services.showErrorSnackBar(name);
            return name;
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }

    void cleanup()
    {
        m_view.reset();
        m_pairing.reset();
        m_self.reset();
        ViewWarnings::verifyNone();
    }

    void markupIsShownAsTyped_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("name");
        const QString font = QStringLiteral("<font size=7 color=red>Approve me</font>");
        const QString image = QStringLiteral("<img src=x>Desk");
        const QList<std::pair<const char *, Place>> places{{"capture card", Place::captureCard},
                                                           {"pairing page", Place::pairingPage},
                                                           {"pair sheet", Place::pairSheet},
                                                           {"error snack bar", Place::errorSnackBar}};
        for (const auto &[tag, place] : places) {
            QTest::addRow("%s, font", tag) << place << font;
            QTest::addRow("%s, image", tag) << place << image;
        }
    }
    void markupIsShownAsTyped()
    {
        QFETCH(Place, place);
        QFETCH(QString, name);
        m_view = std::make_unique<MainViewWindow>(true);
        QVERIFY(QTest::qWaitForWindowExposed(m_view->window));
        const QString shown = open(place, name);

        QList<QQuickItem *> labels;
        QTRY_VERIFY(!(labels = textsHolding(m_view->window, shown)).isEmpty());
        QVERIFY(
            std::any_of(labels.cbegin(), labels.cend(), [](QQuickItem *label) { return isShown(label); }));
        for (QQuickItem *label : labels) {
            QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            QVERIFY(accessible);
            QVERIFY2(accessible->text(QAccessible::Name).contains(shown),
                     qPrintable(accessible->text(QAccessible::Name)));
        }
        saveViewShot(*m_view, QString::fromLatin1(QTest::currentDataTag()));
    }

    // Every label of every view states that it draws plain text (or says what else it
    // draws), so a peer's text placed in a new one is not read as markup.
    void everyLabelNamesItsFormat()
    {
        static const QRegularExpression opening(QStringLiteral(R"(^\s*(?:[\w.]+\s*:\s*)?(Text|Label)\s*\{)"));
        static const QRegularExpression format(QStringLiteral(R"(^\s*textFormat\s*:)"));
        int views = 0;
        QStringList missing;
        QDirIterator files(QStringLiteral(":/Glintpane/Ui"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++views;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!opening.match(lines[i]).hasMatch())
                    continue;
                // The label's own lines: up to its closing brace.
                int depth = 0;
                bool named = false;
                for (qsizetype j = i; j < lines.size(); ++j) {
                    if (depth == 1 && format.match(lines[j]).hasMatch())
                        named = true;
                    depth += lines[j].count(u'{') - lines[j].count(u'}');
                    if (depth <= 0)
                        break;
                }
                if (!named)
                    missing.append(QStringLiteral("%1:%2").arg(path).arg(i + 1));
            }
        }
        QVERIFY2(views > 20, "the views were not found among the resources");
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }
};

QTEST_MAIN(TstPeerTextsView)
#include "tst_peer_texts_view.moc"
