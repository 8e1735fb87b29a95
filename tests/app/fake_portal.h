#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QString>

// The settings interface of the desktop portal, answering the colour scheme it was made with.
class portal_settings : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    portal_settings(QObject* parent, uint scheme)
      : QDBusAbstractAdaptor(parent)
      , scheme_(scheme)
    {
    }

public slots:
    QDBusVariant Read(const QString& name_space, const QString& key)
    {
        const uint value =
          name_space == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme") ? scheme_
                                                                                                              : 0;
        // The portal wraps the value in a second variant, as the desktops' portals do.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(value))));
    }

private:
    uint scheme_;
};
