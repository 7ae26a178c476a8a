#include "platform/ui/InterfaceFile.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/ui/AccessibleRoles.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CropRectView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFileReader.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ResourceFonts.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewLayer.h"
#include "platform/ui/VisualEffectView.h"

#include <QFile>
#include <QMap>

namespace duet {

namespace {

using Factory = std::function<QWidget*(QWidget*)>;

// The table is a static inside the function, so it is built with the built-in classes on first use
// and is ready even when registerWidget is called during static initialization.
QMap<QString, Factory>& factories() {
    static QMap<QString, Factory> all = {
        {"QWidget", [](QWidget* p) { return new QWidget(p); }},
        {"ImageView", [](QWidget* p) { return new ImageView(p); }},
        {"Label", [](QWidget* p) { return new Label(p); }},
        {"Button", [](QWidget* p) { return new Button(p); }},
        {"Slider", [](QWidget* p) { return new Slider(p); }},
        {"SegmentedControl", [](QWidget* p) { return new SegmentedControl(p); }},
        {"VisualEffectView", [](QWidget* p) { return new VisualEffectView(p); }},
        {"CropRectView", [](QWidget* p) { return new CropRectView(p); }},
        {"CollectionView", [](QWidget* p) { return new CollectionView(p); }},
        {"ScrollView", [](QWidget* p) { return new ScrollView(p); }},
        {"BannerView", [](QWidget* p) { return new BannerView(p); }},
        {"PlayerView", [](QWidget* p) { return new PlayerView(p); }},
    };
    return all;
}

// Text that is no colour Qt knows comes back as an invalid QColor; the callers pass it on
// unchecked.
QColor colorProperty(const QVariant& value) {
    // canConvert is also true for a string that merely could become a colour, so the type is
    // compared as well; otherwise "#RRGGBBAA" text would be converted here with Qt's own byte
    // order.
    if (value.canConvert<QColor>() && value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    // "#FF000080" has nine characters: mid(7, 2) gives "80" and mid(1, 6) gives "FF0000", so Qt is
    // handed "#80FF0000", a half-transparent red. Six-digit and named colours pass through
    // unchanged.
    QString text = value.toString().trimmed();
    // #RRGGBBAA as designers write it; Qt reads eight digits as #AARRGGBB.
    if (text.size() == 9 && text.startsWith('#')) text = '#' + text.mid(7, 2) + text.mid(1, 6);
    return QColor(text);
}

// An absent property arrives here as an empty string and, like an unknown name, gives nullopt, so
// the view keeps the mode it has.
std::optional<ContentMode> contentModeNamed(const QString& name) {
    if (name == "scaleToFill") return ContentMode::ScaleToFill;
    if (name == "aspectFit") return ContentMode::AspectFit;
    if (name == "aspectFill") return ContentMode::AspectFill;
    if (name == "center") return ContentMode::Center;
    return std::nullopt;
}

// A property that is not set is skipped, so the widget keeps what its class or constructor chose.
// "topCornersOnly" and "borderColor" are read only along with "cornerRadius" and "borderWidth"; on
// their own they change nothing.
void applyLooks(QWidget* w) {
    const auto prop = [w](const char* name) { return w->property(name); };
    if (auto v = prop("backgroundColor"); v.isValid())
        ViewLayer::of(w).setBackgroundColor(colorProperty(v));
    if (auto v = prop("cornerRadius"); v.isValid())
        ViewLayer::of(w).setCornerRadius(
            v.toDouble(), prop("topCornersOnly").toBool() ? Corners::Top : Corners::All);
    if (auto v = prop("borderWidth"); v.isValid())
        ViewLayer::of(w).setBorder(v.toDouble(), prop("borderColor").isValid()
                                                     ? colorProperty(prop("borderColor"))
                                                     : QColor(Qt::black));
    if (auto v = prop("clipsToBounds"); v.isValid()) ViewLayer::of(w).setClipsToBounds(v.toBool());
    if (auto v = prop("alpha"); v.isValid()) ViewLayer::of(w).setAlpha(v.toDouble());
    if (auto v = prop("tag"); v.isValid()) ViewLayer::of(w).setTag(v.toInt());
    // An explicit setVisible(false) is remembered by Qt, so a hidden child stays hidden when its
    // parent is shown later.
    if (auto v = prop("hidden"); v.isValid()) w->setVisible(!v.toBool());
}

// "regular", an absent weight and any unknown name end in Normal.
QFont::Weight weightNamed(const QString& name) {
    if (name == "medium") return QFont::Medium;
    if (name == "semibold") return QFont::DemiBold;
    if (name == "bold") return QFont::Bold;
    if (name == "light") return QFont::Light;
    return QFont::Normal;
}

// Font sizes are the phone's points, which are the window's pixels.
void applyFont(QWidget* w) {
    const QVariant size = w->property("fontSize");
    const QVariant weight = w->property("fontWeight");
    const QVariant file = w->property("fontFile");
    // Setting a font would stop the widget from following its parent's for the parts set, so a
    // widget without font properties is left alone.
    if (!size.isValid() && !weight.isValid() && !file.isValid()) return;
    // Starts from the present font, so a file that gives only a weight keeps the family and size.
    QFont font = w->font();
    if (file.isValid()) {
        // A font file that yields no family leaves the current family in place; size and weight
        // are still applied.
        if (const QString family = ResourceFonts::family(file.toString()); !family.isEmpty())
            font.setFamily(family);
    }
    // Rounds to the nearest whole pixel: 16.5 becomes 17 and 16.4 becomes 16. The floor of 1 is
    // there because Qt refuses a pixel size of 0 or less.
    if (size.isValid()) font.setPixelSize(std::max(1, int(size.toDouble() + 0.5)));
    if (weight.isValid()) font.setWeight(weightNamed(weight.toString()));
    // A Label refits its font from its design font on each resize, so a plain setFont would be
    // overwritten; setDesignFont changes the starting point instead.
    if (auto* label = qobject_cast<Label*>(w))
        label->setDesignFont(font);
    else
        w->setFont(font);
}

void applyContent(QWidget* w, const QString& context) {
    applyFont(w);
    const QVariant image = w->property("image");
    if (image.isValid()) {
        auto picture = Image::named(image.toString().toStdString());
        if (!picture)
            console().line(
                ("Image " + image.toString() + " missing for " + w->objectName() + " in " + context)
                    .toStdString());
        if (auto* iv = qobject_cast<ImageView*>(w)) iv->setImage(picture);
        if (auto* b = qobject_cast<Button*>(w)) b->setImage(picture);
    }
    if (auto* iv = qobject_cast<ImageView*>(w)) {
        if (auto mode = contentModeNamed(w->property("contentMode").toString()))
            iv->setContentMode(*mode);
    }
    if (auto* label = qobject_cast<Label*>(w)) {
        if (auto v = w->property("numberOfLines"); v.isValid()) label->setNumberOfLines(v.toInt());
        if (auto v = w->property("textColor"); v.isValid()) label->setTextColor(colorProperty(v));
        if (auto v = w->property("adjustsFontSizeToFitWidth"); v.isValid())
            label->setAdjustsFontSizeToFitWidth(v.toBool());
    }
    if (auto* blur = qobject_cast<VisualEffectView*>(w)) {
        const QString style = w->property("blurStyle").toString();
        if (style == "extraLight")
            blur->setStyle(BlurStyle::ExtraLight);
        else if (style == "light")
            blur->setStyle(BlurStyle::Light);
        else if (style == "dark")
            blur->setStyle(BlurStyle::Dark);
    }
    if (auto* button = qobject_cast<Button*>(w)) {
        if (auto v = w->property("titleColor"); v.isValid())
            button->setTitleColor(colorProperty(v));
    }
    if (auto* control = qobject_cast<SegmentedControl*>(w)) {
        if (auto v = w->property("titleColor"); v.isValid()) control->titleColor = colorProperty(v);
    }
}

} // namespace

// Builds the readable name in one pass: an underscore becomes a space, and a capital after a
// non-capital starts a new lower-case word.
QString wordsFromName(const QString& name) {
    QString words;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == '_') {
            words += ' ';
            continue;
        }
        // Only the first capital of a run counts as a boundary, so "URLField" stays in one piece,
        // while "playButton" splits before the B and becomes "Play button".
        const bool boundary = i > 0 && c.isUpper() && !name[i - 1].isUpper();
        if (boundary) words += ' ';
        words += words.isEmpty() ? c.toUpper() : (boundary ? c.toLower() : c);
    }
    // "user_Name" gets one space for the underscore and another for the capital; simplified()
    // folds them into one and trims the ends.
    return words.simplified();
}

// Registering a name that is already present replaces its factory, built-in classes included, for
// files loaded afterwards.
void InterfaceFile::registerWidget(const QString& className, Factory factory) {
    factories().insert(className, std::move(factory));
}

void InterfaceFile::applyProperties(QWidget* root, const QString& context) {
    // findChildren searches at every depth but leaves out the root itself, hence the prepend.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        applyLooks(w);
        applyContent(w, context);
        describeOutlet(w);
    }
    // Anchors last: they may name siblings that only now have their frames.
    for (QWidget* w : widgets) {
        const QVariant anchors = w->property("anchors");
        // The root's own anchors are ignored, since whatever it would be anchored to lies outside
        // this tree.
        if (anchors.isValid() && w != root) AnchorLayout::anchor(w, anchors.toString(), context);
    }
}

QWidget* InterfaceFile::loadFromData(const QByteArray& data, const QString& context) {
    // Returning null for an unregistered class is not an error: the reader then makes a plain
    // widget and adds a warning.
    InterfaceFileReader reader([](const QString& className, QWidget* parent) -> QWidget* {
        const auto it = factories().constFind(className);
        return it != factories().constEnd() ? (*it)(parent) : nullptr;
    });
    QWidget* root = reader.read(data);
    // Warnings are printed before the result is checked, so they appear even for a file that fails
    // further on.
    for (const QString& warning : reader.warnings())
        console().line(("Interface file " + context + ": " + warning).toStdString());
    if (!root) {
        console().line(("Could not read interface file " + context + ": " + reader.errorString())
                           .toStdString());
        return new QWidget;
    }
    applyProperties(root, context);
    // The root has no parent yet, so the caller owns it, as with the empty widget above.
    return root;
}

QWidget* InterfaceFile::load(const std::string& name) {
    const auto path = Bundle::main().pathForResource(name, "ui");
    QFile file(path ? QString::fromStdString(path->string()) : QString());
    // With no path the QFile has an empty name, but the test stops at !path and never tries to
    // open it.
    if (!path || !file.open(QIODevice::ReadOnly)) {
        console().line("Could not find interface file " + name + ".ui");
        return new QWidget;
    }
    return loadFromData(file.readAll(), QString::fromStdString(name));
}

} // namespace duet
