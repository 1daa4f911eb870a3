// The Gallery page: how it groups and orders the images, which view it shows, its
// grid and chip rules, and what its multi-select actions leave in the store and the
// Gallery folder.
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/texts/locale_settings.h"
#include "i18n/bundled_language_units.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "support/gallery_test_store.h"
#include "support/row_signals.h"
#include "support/test_files.h"
#include "ui/pages/gallery/gallery_page_model.h"
#include "ui/pages/gallery/gallery_view_rules.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

const QDateTime Now(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
const QString Fa = QStringLiteral("fa");
const QString Fb = QStringLiteral("fb");
const QString Fc = QStringLiteral("fc");

GalleryItem shot(const QString &name, std::optional<QString> fingerprint = {},
                 std::optional<QString> alias = {}, std::optional<QDateTime> whenDeleted = {})
{
    return createGalleryItem(name, Now, fingerprint, alias).copyWith({.whenDeleted = whenDeleted});
}

FavoriteDevice saved(const QString &fingerprint, const QString &alias, DeviceType type,
                     std::optional<QString> editedAlias = {})
{
    return FavoriteDevice{.id = fingerprint,
                          .fingerprint = fingerprint,
                          .alias = alias,
                          .deviceType = type,
                          .editedAlias = editedAlias};
}

QStringList labels(const GalleryChipListModel &chips)
{
    QStringList list;
    for (const GalleryChip &chip : chips.rows())
        list.append(chip.label);
    return list;
}

QString selectedLabel(const GalleryChipListModel &chips)
{
    for (const GalleryChip &chip : chips.rows()) {
        if (chip.selected)
            return chip.label;
    }
    return {};
}

// A change of the store or of the page, made while the page is open.
using ChipChange = std::function<void(Container &, GalleryPageModel &)>;

QStringList names(const QList<GalleryGroup> &groups)
{
    QStringList list;
    for (const GalleryGroup &group : groups)
        list.append(group.name);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(ChipChange)

class TestGalleryPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Container> m_container;
    AppNavigator m_navigator{nullptr};
    SnackBarHost m_snackBars{nullptr};
    ViewTexts m_texts{nullptr};
    ScreenServices m_services{m_navigator, m_snackBars, m_texts};
    std::unique_ptr<GalleryPageModel> m_page;

    QString gallery() const { return m_dir->filePath(QStringLiteral("Gallery")); }
    QString file(const QString &name) const { return gallery() + QLatin1Char('/') + name; }
    QList<GalleryItem> stored() const
    {
        return PersistenceService(std::make_unique<SettingsStore>(m_dir->filePath("settings.json")),
                                  gallery(), false)
            .getGalleryItems();
    }

    // A page over a store holding `items`, each with a file of its own.
    void openPage(const QList<GalleryItem> &items, const QList<FavoriteDevice> &favorites = {})
    {
        m_page.reset();
        m_container.reset();
        for (const GalleryItem &item : items)
            writeTestFile(file(item.fileName), "png");
        m_container = galleryTestContainer(m_dir->path(), items, Now, favorites);
        m_page = std::make_unique<GalleryPageModel>(m_services);
        m_page->attach(*m_container, gallery(), DeviceType::linux);
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        m_page.reset();
        m_container.reset();
    }

    void groupsBySourceInSavedOrder_data()
    {
        QTest::addColumn<QList<GalleryItem>>("items");
        QTest::addColumn<QList<FavoriteDevice>>("favorites");
        QTest::addColumn<QStringList>("groups");

        const QList<FavoriteDevice> ab{saved(Fa, "Laptop", DeviceType::windows, "Front desk"),
                                       saved(Fb, "Mac", DeviceType::mac)};
        QTest::newRow("empty") << QList<GalleryItem>{} << ab << QStringList{};
        QTest::newRow("saved devices first in saved order, this device last")
            << QList<GalleryItem>{shot("1", {}), shot("2", Fb, "Mac"), shot("3", Fc, "Stranger"),
                                  shot("4", Fa, "Laptop")}
            << ab << QStringList{"Front desk", "Mac", "Stranger", "This Device"};
        QTest::newRow("unsaved sources in order of first appearance")
            << QList<GalleryItem>{shot("1", Fc, "Third"), shot("2", Fb, "Second"), shot("3", Fc, "Third")}
            << QList<FavoriteDevice>{} << QStringList{"Third", "Second"};
        QTest::newRow("a source without alias is Unknown")
            << QList<GalleryItem>{shot("1", Fc)} << QList<FavoriteDevice>{} << QStringList{"Unknown"};
        QTest::newRow("trashed items form no group")
            << QList<GalleryItem>{shot("1", Fa, "Laptop", Now), shot("2", {})} << ab
            << QStringList{"This Device"};
    }

    void groupsBySourceInSavedOrder()
    {
        QFETCH(QList<GalleryItem>, items);
        QFETCH(QList<FavoriteDevice>, favorites);
        QFETCH(QStringList, groups);
        const QList<GalleryGroup> made = galleryGroups(items, favorites, "This Device", DeviceType::linux);
        QCOMPARE(names(made), groups);
        for (const GalleryGroup &group : made) {
            if (group.id == Fa)
                QCOMPARE(group.deviceType, std::optional(DeviceType::windows));
            if (group.id == Fc)
                QCOMPARE(group.deviceType, std::nullopt);
        }
    }

    void shownViewFallsBackWhenItsGroupGoes()
    {
        const QList<GalleryItem> two{shot("a1", Fa, "A"), shot("own"), shot("a2", Fa, "A")};
        QList<GalleryGroup> groups = galleryGroups(two, {}, "This Device", DeviceType::linux);
        StoredGalleryView stored = storedViewAfterSelecting(0, groups);
        QCOMPARE(galleryFileNames(shownGalleryItems(two, groups, stored).items), (QStringList{"a1", "a2"}));

        // The group's images go to the Trash: back to the one group left.
        const QList<GalleryItem> trashed{shot("a1", Fa, "A", Now), shot("own"), shot("a2", Fa, "A", Now)};
        groups = galleryGroups(trashed, {}, "This Device", DeviceType::linux);
        const GalleryShown shown = shownGalleryItems(trashed, groups, stored);
        QCOMPARE(shown.view, 0);
        QCOMPARE(galleryFileNames(shown.items), QStringList{"own"});
        QCOMPARE(stored.index, GalleryView::all);

        // A second source later brings the All view back.
        const QList<GalleryItem> again{shot("b", Fb, "B"), shot("own")};
        groups = galleryGroups(again, {}, "This Device", DeviceType::linux);
        QCOMPARE(shownGalleryItems(again, groups, stored).view, GalleryView::all);
    }

    void trashListsLatestMovedFirst()
    {
        const QList<GalleryItem> items{shot("old", {}, {}, Now.addDays(-3)), shot("kept"),
                                       shot("new", {}, {}, Now.addSecs(-5)),
                                       shot("mid", {}, {}, Now.addDays(-1))};
        StoredGalleryView stored{.index = GalleryView::trash};
        const GalleryShown shown =
            shownGalleryItems(items, galleryGroups(items, {}, "x", DeviceType::linux), stored);
        QCOMPARE(shown.view, GalleryView::trash);
        QCOMPARE(galleryFileNames(shown.items), (QStringList{"new", "mid", "old"}));
    }

    void columnCount_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("zoom0");
        QTest::addColumn<int>("zoom1");
        QTest::newRow("0") << 0.0 << 2 << 1;
        QTest::newRow("698") << 698.0 << 2 << 1;
        QTest::newRow("699") << 699.0 << 3 << 1;
        QTest::newRow("978") << 978.0 << 3 << 1;
        QTest::newRow("979") << 979.0 << 4 << 2;
        QTest::newRow("negative") << -50.0 << 2 << 1;
    }

    void columnCount()
    {
        QFETCH(qreal, width);
        QFETCH(int, zoom0);
        QFETCH(int, zoom1);
        QCOMPARE(galleryColumnCount(width, 0), zoom0);
        QCOMPARE(galleryColumnCount(width, 1), zoom1);
    }

    void chipLabelsAreCutAfter32Characters()
    {
        const QString of32(32, QLatin1Char('x'));
        QCOMPARE(ellipsize(of32), of32);
        QCOMPARE(ellipsize(of32 + "y"), QString(29, QLatin1Char('x')) + "...");
    }

    void daysLeftInTrash_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<qint64>("left");
        QTest::newRow("just moved") << qint64(0) << qint64(30);
        QTest::newRow("3 days") << qint64(3 * 86400) << qint64(27);
        QTest::newRow("a second short of a day") << qint64(86399) << qint64(30);
        QTest::newRow("31 days, purge late") << qint64(31 * 86400) << qint64(-1);
    }

    void daysLeftInTrash()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(qint64, left);
        QCOMPARE(::daysLeftInTrash(shot("a", {}, {}, Now.addSecs(-secondsAgo)), Now), left);
    }

    void emptyGalleryShowsOneChipAndNothingToSelect()
    {
        openPage({});
        QCOMPARE(labels(*m_page->chips()), QStringList{"Start taking screenshots!"});
        QCOMPARE(selectedLabel(*m_page->chips()), QStringLiteral("Start taking screenshots!"));
        QCOMPARE(m_page->shownCount(), 0);
    }

    // The chips change row by row when groups come, go or change, and the chosen view
    // stays chosen: a chip keeps its delegate, and the focus on it, through a change of
    // another chip.
    void chipsChangeOneByOne_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<ChipChange>("change");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("selected");

        const ChipChange newDevice = [](Container &container, GalleryPageModel &) {
            AddGalleryItemAction add{shot("b", Fb, "B")};
            QCoro::waitFor(container.dispatch(galleryProvider, std::move(add)));
        };
        QTest::newRow("an image from a new device") << int(GalleryView::all) << newDevice << 1 << 0 << 2
                                                    << QStringList{"All", "B", "A", "This Device"} << "All";
        QTest::newRow("a new device before the chosen one")
            << 0 << newDevice << 1 << 0 << 2 << QStringList{"All", "B", "A", "This Device"} << "A";
        QTest::newRow("a device's last image goes to the Trash")
            << 0 << ChipChange([](Container &, GalleryPageModel &page) {
                   page.longPressTile(0);
                   QCoro::waitFor(page.moveToTrashSelected());
               })
            << 0 << 2 << 1 << QStringList{"This Device"} << "This Device";
        QTest::newRow("a device saved under a new name")
            << int(GalleryView::all) << ChipChange([](Container &container, GalleryPageModel &) {
                   UpdateFavoriteDeviceAction save{saved(Fa, "A", DeviceType::windows, "Front desk")};
                   QCoro::waitFor(container.dispatch(favoritesProvider, std::move(save)));
               })
            << 0 << 0 << 1 << QStringList{"All", "Front desk", "This Device"} << "All";
        QTest::newRow("another chip chosen")
            << int(GalleryView::all)
            << ChipChange([](Container &, GalleryPageModel &page) { page.selectGroup(1); }) << 0 << 0 << 2
            << QStringList{"All", "A", "This Device"} << "This Device";
    }

    void chipsChangeOneByOne()
    {
        QFETCH(int, chosen);
        QFETCH(ChipChange, change);
        QFETCH(QStringList, chips);
        QFETCH(QString, selected);
        openPage({shot("own"), shot("a", Fa, "A")});
        m_page->selectGroup(chosen);
        QCOMPARE(labels(*m_page->chips()), (QStringList{"All", "A", "This Device"}));
        QAbstractItemModelTester tester(m_page->chips(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals spies(m_page->chips());

        change(*m_container, *m_page);
        settle();

        QCOMPARE(labels(*m_page->chips()), chips);
        QCOMPARE(selectedLabel(*m_page->chips()), selected);
        QTEST(int(spies.inserted.count()), "inserted");
        QTEST(int(spies.removed.count()), "removed");
        QTEST(int(spies.changed.count()), "changed");
        QCOMPARE(spies.moved.count() + spies.reset.count() + spies.layout.count(), 0);
        // Each chip selects the view of its place among the groups.
        for (const GalleryChip &chip : m_page->chips()->rows()) {
            if (chip.selected)
                QCOMPARE(chip.view, m_page->view());
        }
    }

    void chipsFollowTheLanguage()
    {
        BundledLanguageUnits::install();
        openPage({shot("a", {}, {}), shot("b", QString(40, QLatin1Char('b')), "Office PC")});
        QCOMPARE(m_page->chips()->rows().first().label, QStringLiteral("All"));
        RowSignals spies(m_page->chips());
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::de));
        const QString all =
            LocaleSettings::instance().currentTranslations().text(QStringLiteral("gallery.all"));
        const QStringList thisDevice =
            LocaleSettings::instance().currentTranslations().list(QStringLiteral("deviceTypes"));
        const QStringList translated = labels(*m_page->chips());
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
        QVERIFY(all != QStringLiteral("All"));
        QVERIFY2(translated.contains(all), qPrintable(translated.join(", ")));
        QVERIFY2(translated.contains(thisDevice.value(int(DeviceType::thisDevice))),
                 qPrintable(translated.join(", ")));
        // The labels change in place.
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count(), 0);
    }

    void trashAndRestoreKeepFilesAndCount()
    {
        const QList<GalleryItem> items{shot("a.png"), shot("b.png"), shot("c.png")};
        openPage(items);
        m_page->longPressTile(0);
        m_page->tapTile(2);
        QVERIFY(m_page->selecting());
        QCOMPARE(m_page->selectedCount(), 2);

        m_page->moveToTrashSelected();
        settle();
        QCOMPARE(m_snackBars.message(), QStringLiteral("(2) Moved to Trash"));
        QVERIFY(!m_page->selecting());
        QCOMPARE(galleryFileNames(m_page->shownItems()), QStringList{"b.png"});
        QList<GalleryItem> now = stored();
        QCOMPARE(now.at(0).whenDeleted, std::optional(Now));
        QCOMPARE(now.at(1).whenDeleted, std::nullopt);
        QVERIFY(QFile::exists(file("a.png")) && QFile::exists(file("c.png")));

        m_page->openTrash();
        settle();
        QCOMPARE(galleryFileNames(m_page->shownItems()), (QStringList{"a.png", "c.png"}));
        m_page->longPressTile(1);
        m_page->restoreSelected();
        settle();
        QCOMPARE(m_snackBars.message(), QStringLiteral("Restored"));
        QCOMPARE(stored().at(2).whenDeleted, std::nullopt);
        QCOMPARE(galleryFileNames(m_page->shownItems()), QStringList{"a.png"});
    }

    void deleteAsksAndRemovesItemsWithTheirFiles_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("OK") << QVariant(true) << true;
        QTest::newRow("Cancel") << QVariant(false) << false;
        QTest::newRow("dismissed") << QVariant() << false;
    }

    void deleteAsksAndRemovesItemsWithTheirFiles()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, deleted);
        openPage({shot("a.png", {}, {}, Now), shot("b.png", {}, {}, Now), shot("kept.png")});
        m_page->openTrash();
        settle();
        m_page->emptyTrashNow();
        QCOMPARE(m_navigator.depth(), 1);
        QCOMPARE(m_navigator.top()->properties().value("message").toString(),
                 QStringLiteral("2 files selected"));
        m_navigator.pop(answer);
        settle();
        QCOMPARE(galleryFileNames(stored()),
                 deleted ? QStringList{"kept.png"} : (QStringList{"a.png", "b.png", "kept.png"}));
        QCOMPARE(QFile::exists(file("a.png")), !deleted);
        QVERIFY(QFile::exists(file("kept.png")));
        QVERIFY(!m_page->selecting());
        if (deleted)
            QCOMPARE(m_snackBars.message(), QStringLiteral("(2) Deleted permanently"));
    }

    // Empty Now while some trashed items are ticked asks about the whole Trash; answered
    // no, the ticks stay as they were, and the bar's Delete then removes only them.
    void emptyNowLeavesTheTicksAlone()
    {
        openPage({shot("a.png", {}, {}, Now), shot("b.png", {}, {}, Now.addSecs(-1)),
                  shot("c.png", {}, {}, Now.addSecs(-2))});
        m_page->openTrash();
        settle();
        m_page->longPressTile(0);
        m_page->tapTile(2);
        const QStringList ticked = m_page->selectedIds();
        QCOMPARE(ticked.size(), 2);

        m_page->emptyTrashNow();
        QCOMPARE(m_navigator.top()->properties().value("message").toString(),
                 QStringLiteral("3 files selected"));
        m_navigator.pop(false);
        settle();
        QVERIFY(m_page->selecting());
        QCOMPARE(m_page->selectedIds(), ticked);
        QCOMPARE(m_page->selectedCount(), 2);

        m_page->deleteSelectedPermanently();
        QCOMPARE(m_navigator.top()->properties().value("message").toString(),
                 QStringLiteral("2 files selected"));
        m_navigator.pop(true);
        settle();
        QCOMPARE(galleryFileNames(stored()), QStringList{"b.png"});
        QVERIFY(QFile::exists(file("b.png")));
        QVERIFY(!m_page->selecting());

        // Answered yes in multi-select, the whole Trash goes and multi-select ends.
        m_page->longPressTile(0);
        m_page->emptyTrashNow();
        m_navigator.pop(true);
        settle();
        QCOMPARE(galleryFileNames(stored()), QStringList{});
        QVERIFY(!m_page->selecting());
    }

    // A tile dragged out carries its file; in multi-select it joins the selection and
    // the other selected files travel with it, the dragged one first.
    void dragCarriesTheTileAndTheSelection_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("one tile outside multi-select") << QList<int>{} << 1 << QStringList{"b.png"} << 0;
        QTest::newRow("a selected tile with another")
            << QList<int>{0, 2} << 2 << QStringList{"c.png", "a.png"} << 2;
        QTest::newRow("an unselected tile joins the selection")
            << QList<int>{2} << 0 << QStringList{"a.png", "c.png"} << 2;
    }
    void dragCarriesTheTileAndTheSelection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, dragged);
        QFETCH(QStringList, files);
        QFETCH(int, selectedAfter);
        openPage({shot("a.png"), shot("b.png"), shot("c.png")});
        for (int index : selected)
            m_page->longPressTile(index);
        QStringList expected;
        for (const QString &name : files)
            expected.append(QUrl::fromLocalFile(file(name)).toString());
        const QString list = m_page->startDrag(dragged);
        QVERIFY2(list.endsWith(QStringLiteral("\r\n")), qPrintable(list));
        QCOMPARE(list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
        QCOMPARE(m_page->selecting(), !selected.isEmpty());
        QCOMPARE(m_page->selectedIds().size(), selectedAfter);
    }

    void selectionMenuRules()
    {
        openPage({shot("a.png"), shot("b.png")});
        m_page->enterSelection();
        QCOMPARE(m_page->selectedCount(), 0);
        m_page->selectAllShown();
        QCOMPARE(m_page->selectedCount(), m_page->barShownCount());
        // Inverting a full selection leaves nothing, which ends multi-select.
        m_page->invertShownSelection();
        QVERIFY(!m_page->selecting());
    }
};

QTEST_GUILESS_MAIN(TestGalleryPage)
#include "tst_gallery_page.moc"
