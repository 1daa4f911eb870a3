#include "support/main_view_window.h"

#include "i18n/bundled_language_units.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"

#include <QCoroTask>
#include <QDir>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QTest>

using namespace Glintpane;

namespace {

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings.append(message);
    g_previousHandler(type, context, message);
}

void collectItems(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectItems(child, name, found);
}

} // namespace

void ViewWarnings::install()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    BundledLanguageUnits::install();
    g_previousHandler = qInstallMessageHandler(recordWarnings);
}

void ViewWarnings::verifyNone()
{
    QCoreApplication::processEvents();
    // Whatever replaced the recorder would let the warnings pass unseen.
    QVERIFY2(qInstallMessageHandler(recordWarnings) == recordWarnings, "the warning recorder was replaced");
    const QStringList found = std::exchange(g_warnings, {});
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void saveViewShot(const MainViewWindow &view, QString name, bool settled)
{
    const QString folder = qEnvironmentVariable("GLINTPANE_VIEW_SHOTS");
    if (folder.isEmpty())
        return;
    if (settled)
        QTest::qWait(600); // let transitions settle for the picture only
    QDir().mkpath(folder);
    view.window->grabWindow().save(folder + QLatin1Char('/') +
                                   name.replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png"));
}

QStringList &ViewWarnings::recorded()
{
    return g_warnings;
}

bool isShown(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0;
}

MainViewWindow::MainViewWindow(bool welcomeDone)
{
    if (welcomeDone)
        QCoro::waitFor(store.writeBool(RootPageModel::welcomeCompletedKey, true));
    ui = std::make_unique<AppUi>(store);
    engine = std::make_unique<QQmlApplicationEngine>();
    GalleryThumbnailProvider::installInto(*engine);
    engine->load(AppUi::mainView());
    if (!engine->rootObjects().isEmpty())
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
}

MainViewWindow::~MainViewWindow() = default;

QQuickItem *MainViewWindow::item(const QString &name) const
{
    return findViewItem(window, name);
}

bool MainViewWindow::click(const QString &name) const
{
    return clickViewItem(window, name);
}

QQuickItem *findViewItem(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> found;
    collectItems(window->contentItem(), name, found);
    for (QQuickItem *item : found) {
        if (isShown(item))
            return item;
    }
    return found.value(0);
}

bool clickViewItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *button = findViewItem(window, name);
    if (!button)
        return false;
    QPointF previous(-1, -1);
    for (int i = 0; i < 100; ++i) {
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        if (centre == previous && button->isVisible()) {
            QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
            return true;
        }
        previous = centre;
        QTest::qWait(20);
    }
    return false;
}

bool activateViewWindow(QQuickWindow *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

bool tabToViewItem(QQuickWindow *window, const QString &name, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (window->activeFocusItem() && window->activeFocusItem()->objectName() == name)
            return true;
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return window->activeFocusItem() && window->activeFocusItem()->objectName() == name;
}

QList<QQuickItem *> viewTabChain(QQuickWindow *window)
{
    QList<QQuickItem *> chain;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *item = window->activeFocusItem();
        if (!item || chain.contains(item))
            break;
        chain.append(item);
    }
    return chain;
}

bool focusRingShown(QQuickWindow *window, QQuickItem *control)
{
    QList<QQuickItem *> rings;
    collectItems(control, QStringLiteral("focusRing"), rings);
    if (rings.isEmpty() || !isShown(rings.first()))
        return false;
    QQuickItem *ring = rings.first();
    const QColor colour = QQmlProperty::read(ring, QStringLiteral("border.color")).value<QColor>();
    // Inside the ring's start side, half-way down.
    const QPoint onRing = ring->mapToScene(QPointF(1.5, ring->height() / 2)).toPoint();
    const QColor seen = window->grabWindow().pixelColor(onRing);
    return qAbs(seen.red() - colour.red()) <= 8 && qAbs(seen.green() - colour.green()) <= 8 &&
           qAbs(seen.blue() - colour.blue()) <= 8;
}
