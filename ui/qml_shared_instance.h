#pragma once

#include <QJSEngine>
#include <QPointer>

#include <type_traits>

class QQmlEngine;

namespace Glintpane {

// Gives QML singletons the one instance that the application made and wired in
// C++. Without an installed instance each engine gets a fresh one of its own
// (tests that only load views); types that need collaborators must be installed.
// QML prefers a default constructor to this factory, so these types have none:
// their constructors take the parent.
template <typename T> class QmlSharedInstance
{
public:
    static void installShared(T *instance) { s_instance = instance; }

    static T *create(QQmlEngine *, QJSEngine *)
    {
        if (!s_instance) {
            if constexpr (std::is_constructible_v<T, QObject *>)
                return new T(nullptr);
            else
                return nullptr;
        }
        QJSEngine::setObjectOwnership(s_instance.data(), QJSEngine::CppOwnership);
        return s_instance.data();
    }

private:
    static inline QPointer<T> s_instance;
};

} // namespace Glintpane
