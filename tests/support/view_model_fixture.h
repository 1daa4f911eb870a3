#pragma once

#include "core/persistence/language_operations.h"
#include "core/persistence/persistence_service.h"
#include "core/state/container.h"
#include "support/fake_language_operations.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using namespace Glintpane;

// What the view models of the settings pages stand on in tests: a settings store in a
// folder of its own, a container over it, and the navigator, snack bars and texts.
struct ViewModelFixture
{
    QTemporaryDir dir;
    FakeLanguageOperations language;
    std::shared_ptr<PersistenceService> persistence;
    std::unique_ptr<Container> container;
    AppNavigator navigator{nullptr};
    SnackBarHost snackBars{nullptr};
    ViewTexts texts{nullptr};
    ScreenServices services{navigator, snackBars, texts};

    // A fresh, empty store and a container over it with the given further extra; the
    // language operations are the recording fake unless others are given.
    void open(QList<Override> extra = {}, std::optional<LanguageOperations> languageOperations = {});

    QString storePath() const { return dir.filePath(QStringLiteral("settings.json")); }
    QString galleryDirectory() const { return dir.filePath(QStringLiteral("Gallery")); }
    // The store's file as it is on disk now.
    QJsonObject stored() const;
};
