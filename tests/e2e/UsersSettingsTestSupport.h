// What a user has set up over the years, for end-to-end tests: every named setting away from its
// default (functions that no menu lists among them) and pop-up menus with entries of every kind;
// and the differences between two exports of the driver's settings.
#pragma once

#include "tests/e2e/PaneTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <string>
#include <vector>

namespace users_settings
{
/// Whether name is the function of a button, a switch, a wheel or a ring.
inline bool IsFunction(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^((side-switch|button|tablet-button)-\\d+|tip-function|eraser-function|"
                       "wheel-function|roller-function|touch-ring)$"));
    return pattern.match(name).hasMatch();
}

/// Values to try for a setting, in order; the first one the driver takes stays. Functions get
/// codes that no menu lists.
inline QStringList Candidates(const QString& name, const QJsonObject& setting)
{
    const QString kind = setting["kind"].toString();
    if (kind == "keys")
        return {"ctrl+alt+shift+k"};
    if (kind == "text")
        return {setting["default"].toString() + " (renamed)"};
    if (kind == "curve")
        return {"0,300,700,1200,1900,2047", "0,10,20,30,40,50"};
    if (kind == "numbers")
    {
        if (name.endsWith("origin"))
            return {"10,20,0", "1,1,0"};
        return {"1000,700,1", "20000,15000,1", "100,100,1"};
    }
    QStringList values;
    if (IsFunction(name))
        values << (name == "side-switch-1"              ? "5"
                   : name.startsWith("tablet-button-") ? "5"
                   : name.startsWith("button-")        ? "6"
                                                       : "4294967295")
               << "4294967295" << "99";
    const qint64 def = setting["default"].toVariant().toLongLong();
    for (const qint64 step : {7, 3, 1, 2, -1})
        if (def + step >= 0)
            values << QString::number(def + step);
    values << "0" << "1";
    return values;
}

/// Every kind of pop-up entry, a sub-menu with entries of its own among them.
inline QJsonArray EveryKindOfEntry()
{
    const auto entry = [](int kind, const char* title)
    {
        QJsonObject object{{"kind", kind}};
        if (title[0] != '\0')
            object["title"] = title;
        return object;
    };
    QJsonObject keystroke = entry(0, "Copy");
    keystroke["keys"] = "ctrl+c";
    QJsonObject application = entry(5, "Editor");
    application["application"] = "/usr/bin/true";
    QJsonObject inner = entry(0, "Undo");
    inner["keys"] = "ctrl+z";
    QJsonObject subMenu = entry(7, "More");
    subMenu["entries"] = QJsonArray{entry(8, ""), entry(1, "One inside"), inner};
    return {keystroke, entry(1, "One"), entry(2, "Two"), entry(3, ""),
            entry(4, ""),  application,   entry(6, ""),    subMenu,
            entry(8, ""),  entry(9, "")};
}

/// The settings of two exports that differ, one line each.
inline std::string Differences(const QJsonObject& before, const QJsonObject& after)
{
    std::string lines;
    const auto note = [&](const QString& where, const QJsonValue& was, const QJsonValue& is)
    {
        if (was == is)
            return;
        const auto text = [](const QJsonValue& value)
        {
            return value.isUndefined()
                       ? std::string("(none)")
                       : QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
        };
        lines += where.toStdString() + ": " + text(was) + " -> " + text(is) + "\n";
    };
    const QJsonObject settingsBefore = before["settings"].toObject();
    const QJsonObject settingsAfter = after["settings"].toObject();
    QSet<QString> objects;
    for (const QString& key : settingsBefore.keys() + settingsAfter.keys())
        objects.insert(key);
    for (const QString& object : objects)
    {
        const QJsonObject was = settingsBefore[object].toObject();
        const QJsonObject is = settingsAfter[object].toObject();
        QSet<QString> names;
        for (const QString& key : was.keys() + is.keys())
            names.insert(key);
        for (const QString& name : names)
            note(object + " " + name, was[name], is[name]);
    }
    note("popup-menus", before["popup-menus"], after["popup-menus"]);
    note("applications", before["applications"], after["applications"]);
    return lines;
}

} // namespace users_settings

/// The pane over the real driver, with the settings of a user who changed everything.
class UsersSettingsTest : public PaneTest
{
protected:
    QJsonObject Json(const std::vector<std::string>& args) const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(Ctl(args))).object();
    }

    /// Sets every named setting of objects (tabletctl list --json) that has a default to the
    /// first candidate the driver takes; extra: the arguments after the object (--app ID).
    void SetEverySetting(const QJsonObject& objects, const std::vector<std::string>& extra = {})
    {
        for (auto object = objects.begin(); object != objects.end(); ++object)
        {
            const std::string target = object.key().section(' ', 0, 0).toStdString();
            const QJsonObject settings = object.value().toObject();
            for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            {
                const QJsonObject described = setting.value().toObject();
                if (described["default"].isNull())
                    continue;
                for (const QString& value : users_settings::Candidates(setting.key(), described))
                {
                    std::vector<std::string> args = {"set", target, setting.key().toStdString(),
                                                     value.toStdString()};
                    args.insert(args.end(), extra.begin(), extra.end());
                    args.insert(args.begin(), {"--port-dir", ports.Path()});
                    std::string out;
                    if (RunTabletctl(args, out, &out) == 0)
                        break;
                }
            }
        }
    }

    /// The tablets' menus for all applications hold entries of every kind.
    void FillEveryMenu()
    {
        QJsonObject document = Json({"export"});
        QJsonObject menus = document["popup-menus"].toObject();
        for (auto tablet = menus.begin(); tablet != menus.end(); ++tablet)
        {
            QJsonArray list = tablet.value().toArray();
            for (qsizetype i = 0; i < list.size(); ++i)
            {
                QJsonObject menu = list[i].toObject();
                if (menu["application"].toInt() != 0)
                    continue;
                menu["entries"] = users_settings::EveryKindOfEntry();
                list[i] = menu;
            }
            menus[tablet.key()] = list;
        }
        document["popup-menus"] = menus;
        const std::string file = prefs.Path() + "/every-kind.json";
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        out.close();
        Ctl({"import", file});
    }

    /// Every setting away from its default, for all applications and for each application with
    /// settings of its own.
    void SetUpTheUsersSettings()
    {
        SetEverySetting(Json({"list", "--json"}));
        const QJsonObject settings = Json({"export"})["settings"].toObject();
        static const QRegularExpression perApplication(QStringLiteral("^tablet:(\\d+) app:(\\d+)$"));
        for (const QString& key : settings.keys())
            if (const QRegularExpressionMatch match = perApplication.match(key); match.hasMatch())
            {
                const std::string tablet = "tablet:" + match.captured(1).toStdString();
                const std::string app = match.captured(2).toStdString();
                SetEverySetting(Json({"list", tablet, "--app", app, "--json"}), {"--app", app});
            }
        FillEveryMenu();
        Ctl({"save"});
    }
};
