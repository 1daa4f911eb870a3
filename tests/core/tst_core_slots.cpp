// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/clear_cache_action.h"
#include "core/startup/startup_slots.h"
#include "core/state/slot_base.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace Glintpane;

class TestCoreSlots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotsGivenAtStartUpFailWithoutTheirOverride_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("message");
        QTest::newRow("persistence") << "persistence"
                                     << "persistenceProvider not initialized";
        QTest::newRow("raw device info") << "deviceRawInfo"
                                         << "deviceRawInfoProvider not initialized";
        QTest::newRow("derived device info") << "deviceInfo"
                                             << "deviceRawInfoProvider not initialized";
        QTest::newRow("dynamic colours") << "dynamicColors"
                                         << "not initialized";
        QTest::newRow("settings") << "settings"
                                  << "persistenceProvider not initialized";
    }

    void slotsGivenAtStartUpFailWithoutTheirOverride()
    {
        QFETCH(QString, slot);
        QFETCH(QString, message);
        Container container;
        try {
            if (slot == QLatin1String("persistence"))
                container.read(persistenceProvider);
            else if (slot == QLatin1String("deviceRawInfo"))
                container.read(deviceRawInfoProvider);
            else if (slot == QLatin1String("deviceInfo"))
                container.read(deviceInfoProvider);
            else if (slot == QLatin1String("dynamicColors"))
                container.read(dynamicColorsProvider);
            else
                container.read(settingsProvider);
            QFAIL("the slot was made without its override");
        } catch (const ContainerError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void startUpValuesAreHandedOut()
    {
        const QStringList arguments{QStringLiteral("glintpane"), QStringLiteral("/startup")};
        Container container({
            deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::windows, QStringLiteral("Windows"), 3}),
            appArgumentsProvider.overrideWith(arguments),
            dynamicColorsProvider.overrideWith(std::nullopt),
        });
        QCOMPARE(container.read(appArgumentsProvider), arguments);
        QCOMPARE(container.read(dynamicColorsProvider), std::nullopt);
        // This platform describes itself with its own type whatever was placed raw.
        QCOMPARE(container.read(deviceInfoProvider),
                 (DeviceInfo{DeviceType::linux, QStringLiteral("Windows"), 3}));
        QVERIFY(Container().read(appArgumentsProvider).isEmpty());
    }

    void platformDeviceInfoCountsTheDisplays()
    {
        QCOMPARE(readPlatformDeviceInfo(2), (DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 2}));
    }

    void appVersionComesFromTheApplication()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        Container container;
        QVERIFY(container.read(appVersionProvider).isLoading());
        QSignalSpy spy(&container.entry(appVersionProvider), &SlotEntry::changed);
        QVERIFY(spy.wait());
        QCOMPARE(container.read(appVersionProvider).value(), QStringLiteral("1.2.3"));

        QCoreApplication::setApplicationVersion(QString());
        Container unversioned;
        QSignalSpy failed(&unversioned.entry(appVersionProvider), &SlotEntry::changed);
        if (unversioned.read(appVersionProvider).isLoading())
            QVERIFY(failed.wait());
        QVERIFY(unversioned.read(appVersionProvider).hasError());
    }

    void withoutAUserInterfaceNothingIsShown()
    {
        Container container;
        const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
        QVERIFY(!ui->hasNavigatorContext());
        QVERIFY(!awaitTask(ui->showConfirmSheet("t", "m", "a", false)));
        QCOMPARE(awaitTask(ui->showYesNoDialog("t", "m")), std::nullopt);
        awaitTask(ui->showPairingRequestPage(FavoriteDevice{}, std::make_shared<OneAnswerChannel>()));
        QVERIFY(!ui->windowState().visible);
    }

    void clearingTheCacheDoesNothingOnDesktops()
    {
        Container container;
        awaitTask(container.dispatchGlobal(ClearCacheAction{}));
    }
};

QTEST_GUILESS_MAIN(TestCoreSlots)
#include "tst_core_slots.moc"
