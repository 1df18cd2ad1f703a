/*
 * Builds a page of four fixed cards: identity, architecture, capabilities and licences. It works
 * without a settings controller because it neither reads nor changes a preference; its texts come
 * from the tables here and from ProductInfo. Each card's body is assembled first and then handed
 * to a section card, which takes it over through its layout. The page's only actions concern the
 * site address, which can be copied or opened, and copying doubles as the fallback when opening
 * does not succeed.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {
namespace {

// The facts of this build: what the engine, the interface and the bridge are made of, and how the
// data folder keeps its files.
struct AboutFact {
  const char* label;
  const char* value;
};

// Shown in this order, one row each; adding an entry is enough to add a row. The texts are decoded
// as UTF-8.
constexpr AboutFact kAboutFacts[] = {
    {"Calculation Engine", "Kiv C++20 Core Engine v0.1.0"},
    {"Frontend Layer", "Qt 6 Widgets, 64-bit Linux desktop build"},
    {"FFI Bridge", "C interface of libkiv_core (JSON messages)"},
    {"Local Workspace", "Data folder; files stored unencrypted as plain text"},
    {"Precision Mode", "Exact rationals (GMP) and IEEE 754 64-bit floats"},
};

// One badge of the capabilities card: a semibold title above a muted, wrapping description.
struct AboutCapability {
  const char* title;
  const char* description;
};

// Becomes one badge per entry, in this order, flowing from row to row.
constexpr AboutCapability kAboutCapabilities[] = {
    {"Live Math Evaluation", "Instant reactive line calculations as you type"},
    {"100+ Units & FX", "Length, mass, area, volume, CSS, time & currencies"},
    {"User Functions", "Custom functions and constants (f(x) = ...)"},
    {"Document Tabs & Split View", "Side-by-side sheets with persistent recovery"},
    {"Multi-Format Export", "Export to .kiv, .txt, .md reports, and .json"},
    {"Keyboard Centric", "Full shortcut suite and command navigation"},
};

// Puts the full address on the clipboard while the label passed along names just the domain.
// Shared by the copy button and by the visit button's fallback, so both act alike.
void aboutCopyAddress(QWidget* context) {
  ClipboardService::copy(context, ProductInfo::siteAddress(),
                         QStringLiteral("Domain (") + ProductInfo::siteDomain() + u')');
}

}  // namespace

// The null controller means code on this page must not use it. The braces keep each card's local
// names apart; the bodies start without a parent and get one when their card lays them out.
SettingsTabAbout::SettingsTabAbout(QWidget* parent) : SettingsTabPage(nullptr, parent) {
  {
    auto* body = new QFrame();
    body->setProperty("kind", QStringLiteral("box"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(12, 12, 12, 12);
    auto* logo = new QLabel(body);
    // A tile tinted with the result colour, holding the calculator in that colour.
    const QColor result = AppTokens::current().syntaxResult();
    // Painted with the result colour current at construction. The label does not carry the card
    // icon property, so retintSettingsIcons() leaves it as it is.
    logo->setPixmap(tintedPixmap(calculatorIcon(), 28, result, logo->devicePixelRatioF()));
    // An alpha of 38 out of 255 gives a wash of about 15 % behind the 28 px icon in its 48 px
    // tile.
    logo->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(withAlpha(result, 38))));
    logo->setFixedSize(48, 48);
    logo->setAlignment(Qt::AlignCenter);
    row->addWidget(logo);
    auto* texts = new QVBoxLayout();
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(
        textLabel(QStringLiteral("Kiv"), TextRole::primary, {.size = 18, .weight = 700}, body));
    nameRow->addWidget(
        textLabel(u'v' + ProductInfo::version(), TextRole::accent, {.size = 11, .weight = 600}, body));
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    QLabel* domain = textLabel(ProductInfo::siteDomain(), TextRole::accent, {.size = 12}, body);
    // Lets the user mark the domain by mouse and copy part of it.
    domain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Replaces the font the label was made with, so the domain appears in the user's editor
    // family.
    domain->setFont(settingsEditorFont(12));
    texts->addWidget(domain);
    row->addLayout(texts, 1);
    QPushButton* copy = pushTextButton(
        {}, ButtonRole::text, {.icon = copyIcon(), .objectName = QStringLiteral("about_copy_address")}, body);
    // The button has an icon and no text, so the tooltip is what tells its purpose.
    copy->setToolTip(QStringLiteral("Copy ") + ProductInfo::siteAddress());
    connect(copy, &QPushButton::clicked, this, [this] { aboutCopyAddress(this); });
    row->addWidget(copy);
    QPushButton* visit =
        pushTextButton(QStringLiteral("Visit ") + ProductInfo::siteDomain(), ButtonRole::primary,
                       {.objectName = QStringLiteral("about_visit")}, body);
    connect(visit, &QPushButton::clicked, this, [this] {
      // The page could be destroyed while openUrl() runs, and this pointer turns null if it is.
      QPointer<SettingsTabAbout> self(this);
      const bool opened = WindowService::instance().openUrl(ProductInfo::siteAddress());
      // The order of the tests matters: self is checked before isVisible() is called on the page.
      // A page that has been hidden meanwhile leaves the clipboard alone.
      if (!opened && self && isVisible()) aboutCopyAddress(this);
    });
    row->addWidget(visit);
    addCard(new SettingsSectionCard(QStringLiteral("Application Identity & Web Home"), globeIcon(),
                                    QStringLiteral("Official web domain, releases, and documentation"),
                                    nullptr, body));
  }
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (const AboutFact& fact : kAboutFacts) {
      auto* row = new QHBoxLayout();
      row->addWidget(textLabel(QString::fromUtf8(fact.label), TextRole::secondary, {.size = 12}, body));
      row->addStretch(1);
      QLabel* value = textLabel(QString::fromUtf8(fact.value), TextRole::primary,
                                {.size = 12, .weight = 600, .wrap = true}, body);
      // The editor font replaces the label's own; 11.5 is rounded to 12 px there.
      value->setFont(settingsEditorFont(11.5, 600));
      // A long value wraps under itself in a narrow window, its lines kept to the trailing edge.
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The value's stretch of 1 lets it share the row's free width, so a long text has room
      // before it wraps.
      row->addWidget(value, 1);
      col->addLayout(row);
    }
    addCard(new SettingsSectionCard(QStringLiteral("Core Architecture & Platform"), gridIcon(),
                                    QStringLiteral("Offline calculation engine and the stack it runs on"),
                                    nullptr, body));
  }
  {
    auto* body = new QWidget();
    // As many badges a row as the window's width holds.
    auto* flow = new FlowLayout(body, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const AboutCapability& capability : kAboutCapabilities) {
      auto* badge = new QFrame(body);
      badge->setProperty("kind", QStringLiteral("box"));
      // One width for all badges makes the flowing rows line up in columns. With the 8 px gaps,
      // two badges need 468 px and three need 706 px.
      badge->setFixedWidth(230);
      auto* col = new QVBoxLayout(badge);
      col->addWidget(textLabel(QString::fromUtf8(capability.title), TextRole::primary,
                               {.size = 12, .weight = 600}, badge));
      QLabel* text =
          textLabel(QString::fromUtf8(capability.description), TextRole::muted, {.size = 10}, badge);
      // The badge cannot grow sideways, so a longer description has to continue on a further line.
      text->setWordWrap(true);
      col->addWidget(text);
      flow->addWidget(badge);
    }
    addCard(new SettingsSectionCard(QStringLiteral("Built-in Capabilities"), insightsIcon(),
                                    QStringLiteral("Core toolset available out of the box"), nullptr, body));
  }
  {
    // This label is the card's content itself, without a body around it, and it gets its parent
    // when the card adds it.
    QLabel* legal = textLabel(
        QStringLiteral(
            "© 2026 the Kiv authors. Kiv ships with Qt 6 (LGPLv3), GMP (LGPLv3), ICU (Unicode licence), "
            "libcurl (curl licence), nlohmann/json and date (MIT).\nBuilt in C++20 with Qt 6 Widgets. "
            "Designed for private, local calculation workflows."),
        TextRole::muted, {.size = 11});
    legal->setWordWrap(true);
    addCard(new SettingsSectionCard(QStringLiteral("Legal & Licensing"), infoIcon(),
                                    QStringLiteral("Terms and attribution"), nullptr, legal));
  }
  // Comes last so that spare height collects below the cards instead of stretching them.
  column()->addStretch(1);
}

}  // namespace kiv
