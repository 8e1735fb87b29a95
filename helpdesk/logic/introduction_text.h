#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

// The maker of the deployment, as the introduction names it.
struct maker_info
{
    QString company_name;
    QString address;
    QString web;
};

// Reads one key of the host's settings: (section, key, fallback) -> value.
using setting_reader = std::function<QString(const QString&, const QString&, const QString&)>;
// The maker from the settings section [Maker] (CompanyName, Address, Web), with placeholder defaults.
maker_info maker_from_settings(const setting_reader& setting);

// The introduction box's text before opening: a space and the maker's company name.
QString introduction_design_text(const maker_info& maker);
// The pieces the introduction window appends to that text when it opens, in order.
QStringList introduction_pieces(const maker_info& maker);

} // namespace zr
