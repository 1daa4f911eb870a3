// Centred content of at most 500 wide and the narrow/wide switch at 700.
#include "ui/components/centered_layout.h"

#include <QTest>

#include <limits>

using namespace Glintpane;

class TestCenteredLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centresWithinInsets_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("right");
        QTest::addColumn<qreal>("content");
        QTest::addColumn<qreal>("leftMargin");
        QTest::addColumn<qreal>("rightMargin");
        QTest::newRow("wide window") << 1200.0 << 0.0 << 0.0 << 500.0 << 350.0 << 350.0;
        QTest::newRow("narrow with inset") << 400.0 << 20.0 << 0.0 << 380.0 << 20.0 << 0.0;
        QTest::newRow("insets wider than window") << 30.0 << 20.0 << 20.0 << 0.0 << 20.0 << 20.0;
        QTest::newRow("unbounded") << std::numeric_limits<qreal>::infinity() << 8.0 << 4.0 << 500.0 << 8.0
                                   << 4.0;
        QTest::newRow("not a number")
            << std::numeric_limits<qreal>::quiet_NaN() << 0.0 << 0.0 << 500.0 << 0.0 << 0.0;
    }
    void centresWithinInsets()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, left);
        QFETCH(qreal, right);
        QFETCH(qreal, content);
        QFETCH(qreal, leftMargin);
        QFETCH(qreal, rightMargin);
        const CenteredLayout layout = CenteredLayout::of(width, left, right);
        QCOMPARE(layout.contentWidth, content);
        QCOMPARE(layout.leftMargin, leftMargin);
        QCOMPARE(layout.rightMargin, rightMargin);
    }

    void insetsKeepTheMinimumSide()
    {
        const CenteredLayout layout = CenteredLayout::of(540, 0, 0);
        QCOMPARE(layout.insets(16, 4, 8, 24), QMarginsF(40, 4, 40, 8));
        QCOMPARE(CenteredLayout::of(1200, 0, 0).insets(16), QMarginsF(366, 0, 366, 0));
    }

    void narrowBelow700_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("699.9") << 699.9 << true;
        QTest::newRow("700") << 700.0 << false;
        QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << false;
    }
    void narrowBelow700()
    {
        QFETCH(qreal, width);
        QFETCH(bool, narrow);
        QCOMPARE(ScreenLayout::isNarrow(width), narrow);
    }
};

QTEST_GUILESS_MAIN(TestCenteredLayout)
#include "tst_centered_layout.moc"
