// Loads the bundle's interface files.
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/NumberTextField.h"
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OMapPicture.h"
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"
#include "PrefPane/Source/Common/Xonly/OFunctionMenuButton.h"
#include "PrefPane/Source/Common/Xonly/OImageView.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"
#include "PrefPane/Source/Common/Xonly/OCalibrationWindow.h"
#include "PrefPane/Source/Common/Xonly/OMonitorPopUp.h"
#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OPopupOutlineView.h"
#include "PrefPane/Source/Common/Xonly/OTabViewItem.h"
#include "PrefPane/Source/Common/Xonly/OTitleButton.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/ZelImageProgressIndicator.h"
#include "PrefPane/Source/Common/Xonly/ZelMatrix.h"
#include "PrefPane/Source/Common/Xonly/ZelSlider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QXmlStreamReader>

namespace
{
/// The pane's own widget classes, made by their names.
struct SWidgetClass
{
    // The class name exactly as the interface file's widget element gives it; createWidget
    // compares it case-sensitively.
    const char* name;
    QWidget* (*make)(QWidget* parent);
};

// One function per class lets the table hold plain function pointers and stay constexpr; when
// parent is non-null, the new widget belongs to parent through Qt's object tree.
template <typename T> QWidget* Make(QWidget* parent)
{
    return new T(parent);
}

// createWidget scans this table from the top, so a name listed twice would only ever reach its
// first entry. A name not listed falls through to QUiLoader's standard classes.
constexpr SWidgetClass kWidgetClasses[] = {
    {"NumberTextField", Make<NumberTextField>},
    {"OTitleButton", Make<OTitleButton>},
    {"OPopUpButtonList", Make<OPopUpButtonList>},
    {"OFunctionMenuButton", Make<OFunctionMenuButton>},
    {"ZelImageProgressIndicator", Make<ZelImageProgressIndicator>},
    {"ZelSlider", Make<ZelSlider>},
    {"ZelMatrix", Make<ZelMatrix>},
    {"OImageView", Make<OImageView>},
    {"ODragHandlesCtrl", Make<ODragHandlesCtrl>},
    {"OMapRelationship", Make<OMapRelationship>},
    {"OMapPicture", Make<OMapPicture>},
    {"OMonitorLayoutView", Make<OMonitorLayoutView>},
    {"OKeystrokeTextField", Make<OKeystrokeTextField>},
    {"OMonitorPopUp", Make<OMonitorPopUp>},
    {"OCalibrationWindow", Make<OCalibrationWindow>},
    {"OPopupOutlineView", Make<OPopupOutlineView>},
};

/// Every widget under root, root first, in the order of the file.
QList<QWidget*> WidgetsOf(QWidget* root)
{
    // root goes in by hand because findChildren returns only descendants; without it the top
    // widget would never be resolved, localized or registered.
    QList<QWidget*> widgets{root};
    // findChildren searches recursively, so widgets nested at any depth are included, not only
    // direct children.
    widgets += root->findChildren<QWidget*>();
    return widgets;
}
} // namespace

// The current paths are kept so the destructor can put back exactly what was set before, whoever
// set it.
StNoDesignerPlugins::StNoDesignerPlugins() : mLibraryPaths(QCoreApplication::libraryPaths())
{
    QCoreApplication::setLibraryPaths({});
}

StNoDesignerPlugins::~StNoDesignerPlugins()
{
    // Restores the saved paths when the scope ends. With nested guards, the inner one puts back
    // the empty list and the outer one puts back the real paths.
    QCoreApplication::setLibraryPaths(mLibraryPaths);
}

OUiLoader::OUiLoader(std::function<QString(const QString&)> localize, QObject* parent)
    : QUiLoader(parent), mLocalize(std::move(localize))
{
    // This drops the loader's own plug-in search paths too, so non-standard classes come only from
    // createWidget's table.
    clearPluginPaths();
}

QString OUiLoader::LocalizedText(const QString& key)
{
    // With no string manager or an empty key, the key itself comes back, so callers always get
    // text to show. Otherwise the key goes through std::string in both directions.
    CMacOSXStringManager* manager = CMacOSXStringManager::Instance();
    if (manager == nullptr || key.isEmpty())
        return key;
    return QString::fromStdString(manager->GetCFString(key.toStdString()));
}

QWidget* OUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    // The table is checked before the base class, so a name listed here wins over any class of the
    // same name that QUiLoader knows.
    for (const SWidgetClass& widgetClass : kWidgetClasses)
        if (className == QLatin1String(widgetClass.name))
        {
            QWidget* widget = widgetClass.make(parent);
            // Widgets made here must be named explicitly; the lookups by object name in
            // ApplyItemData, ResolveReferences and the outlet tables depend on that name.
            widget->setObjectName(name);
            return widget;
        }
    return QUiLoader::createWidget(className, parent, name);
}

QWidget* OUiLoader::LoadFile(const QString& path, QWidget* parent, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        error =
            QStringLiteral("cannot read the interface file %1: %2").arg(path, file.errorString());
        // On a failed open only error is set; no widget is made.
        return nullptr;
    }
    QWidget* root = load(&file, parent);
    if (root == nullptr)
    {
        error = QStringLiteral("the interface file %1 is broken: %2").arg(path, errorString());
        return nullptr;
    }
    // load has read the file to its end. Rewinding lets the same bytes be parsed again for the
    // item data that Qt's loader drops.
    file.seek(0);
    // This runs before Prepare, so for an item that gets a tag both ways, the "itemTags" value set
    // later in ResolveReferences replaces the "data" value.
    ApplyItemData(root, file.readAll());
    Prepare(root);
    return root;
}

void OUiLoader::ApplyItemData(QWidget* root, const QByteArray& file)
{
    // Qt's loader reads only the text and icon of a pop-up's items; a "data" number property of
    // an item is the item's tag. Items of a widget are <item> elements right inside its
    // <widget> (a layout's are inside <layout>). Most files have none: they are not read again.
    if (!file.contains("\"data\"") && !file.contains("'data'"))
        return;
    QXmlStreamReader xml(file);
    struct SOpen
    {
        QString element;
        QString widgetName;
        // The number of item children of this widget seen so far; it gives each item its index.
        int items = 0;
    };
    QList<SOpen> open;
    int item = -1;      // the index of the widget item being read, -1 outside one
    QString itemWidget; // the widget that item belongs to
    bool inData = false;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement())
        {
            const QString name = xml.name().toString();
            SOpen entry{name, {}, 0};
            if (name == QLatin1String("widget"))
                entry.widgetName = xml.attributes().value(QLatin1String("name")).toString();
            if (name == QLatin1String("item") && !open.isEmpty() &&
                open.back().element == QLatin1String("widget"))
            {
                // Example: the third <item> directly inside widget "mode" gets index 2, and
                // itemWidget becomes "mode".
                item = open.back().items++;
                itemWidget = open.back().widgetName;
            }
            else if (name == QLatin1String("property") && item >= 0 &&
                     xml.attributes().value(QLatin1String("name")) == QLatin1String("data"))
                inData = true;
            else if (name == QLatin1String("number") && inData)
            {
                bool ok = false;
                // Example: <number> 1523 </number> trims to "1523" and gives tag 1523. Text that
                // is not a number leaves ok false, and nothing is set.
                const int tag = xml.readElementText().trimmed().toInt(&ok);
                // The root can itself be the pop-up, and findChild searches only below root, so
                // root is checked by name first.
                auto* popup = root->objectName() == itemWidget
                                  ? qobject_cast<QComboBox*>(root)
                                  : root->findChild<QComboBox*>(itemWidget);
                if (ok && popup != nullptr && item < popup->count())
                    popup->setItemData(item, tag);
                // Pushing here would add an entry with no end element to pop it, and the stack
                // would stay off by one.
                continue; // readElementText consumed the end of <number>
            }
            open.push_back(entry);
        }
        else if (xml.isEndElement() && !open.isEmpty())
        {
            const QString name = open.back().element;
            open.pop_back();
            if (name == QLatin1String("property"))
                inData = false;
            else if (name == QLatin1String("item") && !open.isEmpty() &&
                     open.back().element == QLatin1String("widget"))
                item = -1;
        }
    }
}

void OUiLoader::ResolveReferences(QWidget* root)
{
    for (QWidget* widget : WidgetsOf(root))
    {
        const QString target = widget->property("hidingTarget").toString();
        // The named widget is turned into a pointer in "hidingTargetWidget". A name with no match
        // below root sets nothing.
        if (!target.isEmpty())
            if (auto* other = root->findChild<QWidget*>(target))
                widget->setProperty("hidingTargetWidget", QVariant::fromValue(other));
        // A pop-up button's items carry tags given in order as "itemTags" ("1523 1501").
        if (auto* popup = qobject_cast<QComboBox*>(widget))
        {
            // toInt with no check turns a word that is not a number into 0. Tags past the item
            // count are dropped.
            const QStringList tags =
                widget->property("itemTags").toString().split(u' ', Qt::SkipEmptyParts);
            for (int i = 0; i < tags.size() && i < popup->count(); ++i)
                popup->setItemData(i, tags[i].toInt());
        }
        if (auto* number = qobject_cast<NumberTextField*>(widget))
        {
            // findChild may find nothing, and its null result is passed on as it is.
            const QString associated = number->property("associatedControl").toString();
            if (!associated.isEmpty())
                number->setAssociatedControl(root->findChild<QWidget*>(associated));
        }
        // A pop-up's items carry the values they stand for as their tags: "itemTags" lists them
        // in item order, separated by commas.
        if (auto* popup = qobject_cast<QComboBox*>(widget))
        {
            const QStringList tags =
                popup->property("itemTags").toString().split(u',', Qt::SkipEmptyParts);
            for (int i = 0; i < tags.size() && i < popup->count(); ++i)
            {
                bool ok = false;
                const int tag = tags[i].trimmed().toInt(&ok);
                if (ok)
                    popup->setItemData(i, tag);
            }
        }
    }
}

void OUiLoader::Localize(QWidget* root) const
{
    // With no function, every key stays as the file wrote it.
    if (!mLocalize)
        return;
    // Empty strings never reach mLocalize.
    const auto text = [this](const QString& key) { return key.isEmpty() ? key : mLocalize(key); };
    for (QWidget* widget : WidgetsOf(root))
    {
        if (!widget->windowTitle().isEmpty())
            widget->setWindowTitle(text(widget->windowTitle()));
        if (!widget->toolTip().isEmpty())
            widget->setToolTip(text(widget->toolTip()));
        if (!widget->accessibleName().isEmpty())
            widget->setAccessibleName(text(widget->accessibleName()));
        // Only the first matching type in this chain is handled. For a line edit, only its
        // placeholder is translated, not its text.
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text(label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text(button->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(text(group->title()));
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->setPlaceholderText(text(field->placeholderText()));
        else if (auto* popup = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < popup->count(); ++i)
                popup->setItemText(i, text(popup->itemText(i)));
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
            {
                tabs->setTabText(i, text(tabs->tabText(i)));
                tabs->setTabToolTip(i, text(tabs->tabToolTip(i)));
            }
    }
}

void OUiLoader::Prepare(QWidget* root)
{
    // References and text are handled before tags are given, and tags are read only after both
    // suppliers have run. That way outlet tags count in the registration loop below.
    ResolveReferences(root);
    Localize(root);
    OViewIDSupplier::Common().Supply(root);
    // SetTagForObject keeps the first tag given, so Common's tag would stay on any object that
    // both suppliers find.
    OViewIDSupplier::Halvin().Supply(root);

    QList<QWidget*> tabPages;
    for (auto* tabs : root->findChildren<QTabWidget*>())
    {
        // Tab pages are registered here through their tab items; they are collected so the loop
        // below skips them.
        OTabViewItem::RegisterTabsOf(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            tabPages += tabs->widget(i);
    }
    // The dispatcher is a child of root and is deleted with it; its object name lets other code
    // find it with findChild.
    auto* dispatcher = new OEventDispatcher(root);
    dispatcher->setObjectName(QStringLiteral("eventDispatcher"));
    for (QWidget* widget : WidgetsOf(root))
    {
        // Tab pages register through their tab items, dialogs through their controllers.
        if (tabPages.contains(widget) || (widget == root && qobject_cast<QDialog*>(root)))
            continue;
        const std::int32_t tag = GetTagForObject(widget);
        // Untagged widgets read as 0, and only tags above the dictionary's highest unregistered
        // tag are registered and connected.
        if (tag > MasterDictionary::kHighestUnregisteredTag)
        {
            MasterDictionary::masterDictionary().addObject(widget, tag);
            dispatcher->ConnectControl(widget);
        }
        else if (widget->property("action").isValid())
            // Buttons that act on every view (Default) carry their action but no tag.
            dispatcher->ConnectControl(widget);
    }
}
