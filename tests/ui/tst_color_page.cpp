// The accent colour dialog against the store: picks stored at once, the dynamic
// switch, and Cancel restoring the colour of the opening.
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "support/view_model_fixture.h"
#include "ui/pages/settings/color_page_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

using Steps = std::function<void(ColorPageModel &)>;
Q_DECLARE_METATYPE(std::optional<quint32>)
Q_DECLARE_METATYPE(Steps)

class TestColorPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewModelFixture> f;

    std::optional<quint32> storedColor() const
    {
        return settingOf(&SettingsState::primaryColor).read(SettingsStore(f->storePath()));
    }

private Q_SLOTS:
    void cases_data()
    {
        QTest::addColumn<std::optional<quint32>>("atOpening");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<std::optional<quint32>>("stored");
        const auto wait = [] { QTest::qWait(0); };
        QTest::newRow("dynamic, custom picked, cancel")
            << std::optional<quint32>() << Steps([wait](ColorPageModel &m) {
                   m.pick(QColor(0xFF2196F3));
                   wait();
                   QCOMPARE(m.selectedColor(), QColor(0xFF2196F3));
                   QVERIFY(!m.isDynamic());
                   m.cancel();
               })
            << std::optional<quint32>();
        QTest::newRow("default, dynamic pressed, cancel")
            << std::optional<quint32>(0xFFB8AA2E) << Steps([wait](ColorPageModel &m) {
                   m.toggleDynamicColor();
                   wait();
                   QVERIFY(m.isDynamic());
                   m.cancel();
               })
            << std::optional<quint32>(0xFFB8AA2E);
        QTest::newRow("custom, dynamic pressed twice gives the default")
            << std::optional<quint32>(0xFF112233) << Steps([wait](ColorPageModel &m) {
                   m.toggleDynamicColor();
                   wait();
                   m.toggleDynamicColor();
                   wait();
                   m.accept();
               })
            << std::optional<quint32>(0xFFB8AA2E);
        QTest::newRow("pasted colour") << std::optional<quint32>() << Steps([wait](ColorPageModel &m) {
            QGuiApplication::clipboard()->setText(QStringLiteral(" #00ff00 "));
            m.pasteColor();
            wait();
            m.copyColor();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#00FF00"));
        }) << std::optional<quint32>(0xFF00FF00);
    }
    void cases()
    {
        QFETCH(std::optional<quint32>, atOpening);
        QFETCH(Steps, steps);
        QFETCH(std::optional<quint32>, stored);
        f = std::make_unique<ViewModelFixture>();
        f->open();
        f->persistence->set(&SettingsState::primaryColor, atOpening);
        f->navigator.show(NavigatorRoute::Kind::Dialog, QUrl(QStringLiteral("qrc:/x.qml")));

        ColorPageModel model(f->container->notifier(settingsProvider), std::nullopt, f->services);
        // Without a stored or a system colour the default shows as selected.
        QCOMPARE(model.selectedColor(), QColor::fromRgba(atOpening.value_or(0xFFB8AA2E)));
        QCOMPARE(model.isDynamic(), !atOpening);
        steps(model);
        QTRY_COMPARE(storedColor(), stored);
        QCOMPARE(f->container->read(settingsProvider).primaryColor, stored);
    }
};

QTEST_MAIN(TestColorPage)
#include "tst_color_page.moc"
