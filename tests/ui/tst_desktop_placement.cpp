#include "support/fake_window_geometry_store.h"
#include "ui/desktop/window_geometry_service.h"
#include "ui/desktop/window_placement.h"

#include <QTest>

using namespace Glintpane;

using Areas = QList<QRect>;
using OptionalPoint = std::optional<QPointF>;
Q_DECLARE_METATYPE(OptionalPoint)
Q_DECLARE_METATYPE(SavedWindowGeometry)
Q_DECLARE_METATYPE(DisplayLayout)

namespace {

const QRect kFullHd(0, 0, 1920, 1080);

DisplayLayout layoutOf(const QRect &primary, const Areas &others = {})
{
    return {primary, Areas{primary} + others};
}

} // namespace

class TstDesktopPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onScreen_data()
    {
        QTest::addColumn<Areas>("areas");
        QTest::addColumn<OptionalPoint>("position");
        QTest::addColumn<bool>("expected");

        QTest::newRow("no position") << Areas{kFullHd} << OptionalPoint() << false;
        QTest::newRow("one display, top-left") << Areas{kFullHd} << OptionalPoint(QPointF(0, 0)) << true;
        QTest::newRow("one display, last pixel")
            << Areas{kFullHd} << OptionalPoint(QPointF(1919, 1079)) << true;
        QTest::newRow("one display, right edge")
            << Areas{kFullHd} << OptionalPoint(QPointF(1920, 0)) << false;
        QTest::newRow("one display, bottom edge")
            << Areas{kFullHd} << OptionalPoint(QPointF(10, 1080)) << false;
        QTest::newRow("one display, left of it") << Areas{kFullHd} << OptionalPoint(QPointF(-1, 10)) << false;
        QTest::newRow("fractional inside") << Areas{kFullHd} << OptionalPoint(QPointF(1919.5, 10)) << true;

        const Areas sideBySide{kFullHd, QRect(1920, 0, 2560, 1440)};
        QTest::newRow("side by side, on the taller one")
            << sideBySide << OptionalPoint(QPointF(3000, 1200)) << true;
        // The gap below the shorter display is no screen, whatever the totals say.
        QTest::newRow("side by side, below the shorter one")
            << sideBySide << OptionalPoint(QPointF(1000, 1200)) << false;

        const Areas stacked{kFullHd, QRect(0, 1080, 1920, 1080)};
        QTest::newRow("stacked, lower display") << stacked << OptionalPoint(QPointF(100, 1500)) << true;
        QTest::newRow("stacked, right of both") << stacked << OptionalPoint(QPointF(2000, 1500)) << false;

        const Areas leftOfPrimary{QRect(-1920, 0, 1920, 1080), kFullHd};
        QTest::newRow("display left of the primary")
            << leftOfPrimary << OptionalPoint(QPointF(-100, 100)) << true;
        QTest::newRow("above every display") << leftOfPrimary << OptionalPoint(QPointF(-100, -1)) << false;

        // A top panel of 27 pixels is not part of the usable area.
        const Areas withPanel{QRect(0, 27, 1920, 1053)};
        QTest::newRow("under the panel") << withPanel << OptionalPoint(QPointF(10, 10)) << false;
        QTest::newRow("just below the panel") << withPanel << OptionalPoint(QPointF(10, 27)) << true;
        QTest::newRow("no displays") << Areas{} << OptionalPoint(QPointF(0, 0)) << false;
    }

    void onScreen()
    {
        QFETCH(Areas, areas);
        QFETCH(OptionalPoint, position);
        QFETCH(bool, expected);
        QCOMPARE(isOnScreen(position, areas), expected);
    }

    void defaultSize_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1366x728") << QSize(1366, 728) << QSize(820, 708);
        QTest::newRow("800x480") << QSize(800, 480) << QSize(800, 500);
        QTest::newRow("4K") << QSize(3840, 2160) << QSize(820, 708);
        QTest::newRow("below the minimum") << QSize(300, 300) << QSize(400, 500);
    }

    void defaultSize()
    {
        QFETCH(QSize, display);
        QFETCH(QSize, expected);
        QCOMPARE(defaultWindowSize(display), expected);
    }

    void restoredRect_data()
    {
        QTest::addColumn<DisplayLayout>("layout");
        QTest::addColumn<SavedWindowGeometry>("saved");
        QTest::addColumn<QRect>("expected");

        const DisplayLayout withPanel = layoutOf(QRect(0, 27, 1920, 1053), {QRect(1920, 0, 1280, 720)});
        const QRect centred(550, 199, 820, 708);
        QTest::newRow("nothing saved: default size, centred")
            << withPanel << SavedWindowGeometry{} << centred;
        QTest::newRow("saved geometry on screen")
            << withPanel << SavedWindowGeometry{QSizeF(1000, 600), QPointF(2000, 100)}
            << QRect(2000, 100, 1000, 600);
        QTest::newRow("position without size")
            << withPanel << SavedWindowGeometry{std::nullopt, QPointF(100, 100)} << QRect(100, 100, 820, 708);
        QTest::newRow("position off every display")
            << withPanel << SavedWindowGeometry{QSizeF(1000, 600), QPointF(2000, 900)} << centred;
        QTest::newRow("size without position")
            << withPanel << SavedWindowGeometry{QSizeF(1000, 600), std::nullopt} << centred;
        QTest::newRow("primary display away from the origin")
            << layoutOf(QRect(1920, 0, 1280, 720), {kFullHd}) << SavedWindowGeometry{}
            << QRect(2150, 6, 820, 708);
        QTest::newRow("display smaller than the window")
            << layoutOf(QRect(0, 0, 800, 480)) << SavedWindowGeometry{} << QRect(0, 0, 800, 500);
    }

    void restoredRect()
    {
        QFETCH(DisplayLayout, layout);
        QFETCH(SavedWindowGeometry, saved);
        QFETCH(QRect, expected);
        QCOMPARE(restoredWindowRect(saved, layout), expected);
    }

    // Positions off screen are never stored, so the next start cannot use them; a size
    // is stored on its own, but a close off screen stores nothing.
    void savesFollowTheOnScreenRule()
    {
        FakeWindowGeometryStore store;
        WindowGeometryService service(store, [] { return layoutOf(kFullHd); });

        service.saveWindowPosition(QPointF(-50, 10));
        service.saveWindowGeometry(QPointF(2000, 10), QSizeF(900, 700));
        QVERIFY(store.writes.isEmpty());

        service.saveWindowSize(QSizeF(900, 700));
        QCOMPARE(store.writes, (QStringList{"window_height", "window_width"}));

        store.writes.clear();
        service.saveWindowGeometry(QPointF(30.5, 40), QSizeF(901, 702));
        QCOMPARE(store.writes,
                 (QStringList{"window_pos_x", "window_pos_y", "window_height", "window_width"}));
        QCOMPARE(store.values.value("window_pos_x"), 30.5);
        QCOMPARE(store.values.value("window_width"), 901.0);
    }

    void loadNeedsBothKeysOfAPart()
    {
        FakeWindowGeometryStore store;
        WindowGeometryService service(store, [] { return layoutOf(kFullHd); });
        store.values = {{"window_width", 900}, {"window_pos_x", 10}, {"window_pos_y", 20}};
        SavedWindowGeometry saved = service.loadWindowGeometry();
        QVERIFY(!saved.size);
        QVERIFY(saved.position);
        QCOMPARE(*saved.position, QPointF(10, 20));

        store.values = {{"window_width", 900}, {"window_height", 650}, {"window_pos_y", 20}};
        saved = service.loadWindowGeometry();
        QVERIFY(saved.size);
        QCOMPARE(*saved.size, QSizeF(900, 650));
        QVERIFY(!saved.position);
    }
};

QTEST_GUILESS_MAIN(TstDesktopPlacement)
#include "tst_desktop_placement.moc"
