#include "support/view_model_fixture.h"

#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"

#include <QFile>
#include <QJsonDocument>

using namespace Glintpane;

void ViewModelFixture::open(QList<Override> extra, std::optional<LanguageOperations> languageOperations)
{
    container.reset();
    QFile::remove(storePath());
    persistence = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                       galleryDirectory(), false);
    extra.append(persistenceProvider.overrideWith(persistence));
    extra.append(languageOperationsProvider.overrideWith(languageOperations.value_or(language.operations())));
    container = std::make_unique<Container>(extra);
}

QJsonObject ViewModelFixture::stored() const
{
    QFile file(storePath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}
