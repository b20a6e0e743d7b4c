/*
 * Supplies the fixed names of the two flavours and keeps the running bundle identifier as a
 * dynamic property on the application object.
 */
#include "environment/Flavour.h"

#include <QCoreApplication>
#include <QVariant>

namespace app {

namespace {
constexpr const char *kBundleIdentifierProperty = "inkwardenBundleIdentifier";
}

Flavour notesFlavour()
{
    return {QStringLiteral("Inkwarden"), QStringLiteral("inkwarden"), QStringLiteral("app.inkwarden.notes")};
}

Flavour pdfFlavour()
{
    return {QStringLiteral("Pagewright"), QStringLiteral("pagewright"), QStringLiteral("app.inkwarden.pagewright")};
}

QString currentBundleIdentifier()
{
    const auto *app = QCoreApplication::instance();
    return app ? app->property(kBundleIdentifierProperty).toString() : QString();
}

void setCurrentBundleIdentifier(const QString &identifier)
{
    // Without an application object the identifier is dropped silently, so this must be called
    // after that object is constructed.
    if (auto *app = QCoreApplication::instance())
        app->setProperty(kBundleIdentifierProperty, identifier);
}

}  // namespace app
