/*
 * Supplies the introduction window's text as plain strings. The maker's details are read through a
 * function that the caller passes in, so nothing here depends on how settings are stored. The
 * resulting maker_info then feeds both the opening text and the closing pieces.
 */
#include "helpdesk/logic/introduction_text.h"

#include "platform/core/settings_keys.h"

using namespace Qt::StringLiterals;

namespace zr {

// Placeholders until a deployment names its own maker.
maker_info maker_from_settings(const setting_reader& setting)
{
    // Section, key and fallback come from the shared settings table, so an entry's default is kept
    // there and not repeated here.
    auto read = [&setting](setting_name name) {
        const setting_key& k = settings_entry(name);
        return setting(k.section, k.key, k.fallback);
    };
    // The values fill maker_info by position: company name, address, web.
    return { read(setting_name::maker_company_name), read(setting_name::maker_address), read(setting_name::maker_web) };
}

QString introduction_design_text(const maker_info& maker)
{
    return u' ' + maker.company_name;
}

// The pieces carry their own line breaks, so they are meant to be joined without separators. Only
// the last two depend on the maker.
QStringList introduction_pieces(const maker_info& maker)
{
    return {
        u"\r\n\r\n禾朗澜岳VORDEN决策支持系统"_s,
        u"用鼠标实现的决策支持系统\r\n\r\n"_s,
        u"系统集智能查询、数据仓库、多维分析、数据挖掘、辅助决策于一体。\r\n\r\n"_s,
        u"运用《运筹学》中决策论的思想，把决策过程中常用的定量分析方法组织成一个完整的体系。系统实现了数据查询、"
        u"数据分析、趋势回归预测、多维分析、钻取分析、动态图表、分布图、对比图、数据筛选、相关分析、弹性分析、"
        u"投入产出分析、聚类分析、主成分分析、典型相关分析、线性回归分析、神经网络、灰色关联分析、关联规则、"
        u"粗糙推理、决策方法和决策设计等多种分析手段。用户只需用鼠标选择，就能用这些方法对数据库中的数据进行分析，"
        u"系统把分析的结果以直观、形象的表格和图形展现给决策者，从而揭示出数据之间的内在联系和变化规律，"
        u"为科学的决策提供可靠的依据。\r\n\r\n"_s,
        u"开放式的设计思想。决策者在系统赋予的权限范围内，可以根据工作的需要，自行设计上述任意一种数据查询、"
        u"数据分析和统计图表，既可为自己设计，也可为其他用户设计，并把设计好的决策查询存档，供自己和其他用户随时调用；"
        u"系统不必为每一项新的需求重新编写程序，决策者自己就能随时扩充系统的查询、分析和图表功能，"
        u"使整个系统能始终适应管理工作的不断发展变化。\r\n\r\n"_s,
        u"方便灵活的权限管理。任一用户其数据查询范围有严格的限制，对任一决策查询只能查出其自身权限范围内的数据；"
        u"但其所设计存档的决策查询在其它用户使用时，系统又自动在使用用户的查询范围内查询数据。\r\n\r\n"_s,
        maker.company_name + u' ' + maker.address + u" \r\n"_s,
        maker.web,
    };
}

} // namespace zr
