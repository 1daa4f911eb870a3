// The device edit dialog's state: which name it shows while and after editing, and the
// entry it returns, which replaces only the name, the capture permission and the
// hidden flag.
#include "support/record_printing.h"
#include "ui/pages/devices/device_edit_model.h"

#include <QTest>

using namespace Glintpane;

namespace {

FavoriteDevice saved()
{
    return FavoriteDevice{.id = QStringLiteral("own-id"),
                          .fingerprint = QStringLiteral("ab12"),
                          .ip = QStringLiteral("192.168.1.20"),
                          .port = 41283,
                          .alias = QStringLiteral("Office PC"),
                          .deviceType = DeviceType::windows,
                          .deviceModel = QStringLiteral("Surface"),
                          .pairId = QStringLiteral("their-id"),
                          .allowCapture = false,
                          .hideDevice = false,
                          .monitor = 1,
                          .editedAlias = QStringLiteral("Work laptop")};
}

// One step of the user: "edit", "type:<text>", "done", "capture", "hide".
void act(DeviceEditModel &model, const QString &step)
{
    if (step == QLatin1String("edit"))
        model.startEditing();
    else if (step.startsWith(QLatin1String("type:")))
        model.setFieldText(step.mid(5));
    else if (step == QLatin1String("done"))
        model.finishEditing();
    else if (step == QLatin1String("capture"))
        model.setAllowCapture(!model.allowCapture());
    else if (step == QLatin1String("hide"))
        model.setHideDevice(!model.hideDevice());
}

} // namespace

class TstDeviceEditModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsOnlyItsThreeFields_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QStringList>("steps");
        // The name row afterwards, and the entry that OK returns.
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<FavoriteDevice>("result");

        const FavoriteDevice device = saved();
        QTest::newRow("nothing changed") << true << QStringList{} << "Work laptop" << device;
        QTest::newRow("cleared name falls back to the alias")
            << true << QStringList{"edit", "type:", "done"} << "Office PC"
            << device.copyWith({.editedAlias = std::nullopt});
        QTest::newRow("blanks only are no name")
            << true << QStringList{"edit", "type:   ", "done"} << "Office PC"
            << device.copyWith({.editedAlias = std::nullopt});
        QTest::newRow("blanks around a name are kept")
            << true << QStringList{"edit", "type:  Desk ", "done"} << "  Desk "
            << device.copyWith({.editedAlias = QStringLiteral("  Desk ")});
        QTest::newRow("OK takes a name still being typed")
            << true << QStringList{"edit", "type:Desk"} << "Work laptop"
            << device.copyWith({.editedAlias = QStringLiteral("Desk")});
        QTest::newRow("capture allowed on a desktop")
            << true << QStringList{"capture"} << "Work laptop" << device.copyWith({.allowCapture = true});
        QTest::newRow("capture fixed off a desktop")
            << false << QStringList{"capture"} << "Work laptop" << device;
        QTest::newRow("hidden") << true << QStringList{"hide"} << "Work laptop"
                                << device.copyWith({.hideDevice = true});
    }
    void editsOnlyItsThreeFields()
    {
        QFETCH(bool, desktop);
        QFETCH(QStringList, steps);
        QFETCH(QString, shownName);
        QFETCH(FavoriteDevice, result);

        DeviceEditModel model(saved(), desktop);
        for (const QString &step : steps)
            act(model, step);
        QCOMPARE(model.name(), shownName);
        model.accept();
        QCOMPARE(model.result(), result);
    }

    void doneAfterClearingShowsTheAliasInTheField()
    {
        DeviceEditModel model(saved(), true);
        model.startEditing();
        model.setFieldText(QStringLiteral("  "));
        model.finishEditing();
        QCOMPARE(model.fieldText(), QStringLiteral("Office PC"));
        QVERIFY(!model.isEditing());
    }
};

QTEST_GUILESS_MAIN(TstDeviceEditModel)
#include "tst_device_edit_model.moc"
