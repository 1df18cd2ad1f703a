/*
 * Turns the guide's JSON into pages and section names and answers lookups on them.
 * GuideContent::load returns the cached guide or passes the embedded bytes to parse, which checks
 * the top object and has GuidePage::fromJson read the pages. The field readers in the unnamed
 * namespace return false and fill an error text, which the parsers hand on as the failure, so a
 * guide is read whole or not at all. The lookups scan the lists in order and return copies.
 */
#include "kiv/app/features/help/guide_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "kiv/app/core/services/embedded_assets.h"

namespace kiv {

namespace {

// A non-string element of "sections" or "keywords" in its text form: numbers and booleans as
// JSON writes them, null as "null", arrays and objects as compact JSON.
QString guideElementText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // A whole number is written without a fraction, so 3.0 gives "3"; 2.5 fails the comparison
      // and goes on to the line below.
      if (number == static_cast<double>(static_cast<qint64>(number))) {
        return QString::number(static_cast<qint64>(number));
      }
      // 17 significant digits are enough to tell any two doubles apart, and the 'g' format drops
      // trailing zeros, so 2.5 stays "2.5".
      return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default: return QStringLiteral("null");
  }
}

// A text key of a page: "" when absent or null, an error for any other non-string value.
bool guideTextField(const QJsonObject& object, const char* key, QString& out, QString& error) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) {
    out.clear();
    return true;
  }
  if (!value.isString()) {
    error = QStringLiteral("The guide page key \"%1\" must be a string.").arg(QLatin1String(key));
    return false;
  }
  out = value.toString();
  return true;
}

// An array key: empty when absent or null, an error for any other non-array value.
bool guideArrayField(const QJsonObject& object, const char* key, QJsonArray& out, QString& error) {
  const QJsonValue value = object.value(QLatin1String(key));
  // Unlike guideTextField, this leaves out untouched, so the caller has to pass an empty array.
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isArray()) {
    error = QStringLiteral("The guide key \"%1\" must be an array.").arg(QLatin1String(key));
    return false;
  }
  out = value.toArray();
  return true;
}

// The one place the cache lives; returning a reference lets load() both test it and fill it.
std::optional<GuideContent>& guideCache() {
  static std::optional<GuideContent> cache;
  return cache;
}

}  // namespace

Expected<GuidePage, QString> GuidePage::fromJson(const QJsonObject& object) {
  GuidePage page;
  QString error;
  // The chain stops at the first key that fails, so error names that key. A page without a slug is
  // accepted and keeps "".
  if (!guideTextField(object, "slug", page.slug, error) ||
      !guideTextField(object, "title", page.title, error) ||
      !guideTextField(object, "section", page.section, error) ||
      !guideTextField(object, "summary", page.summary, error) ||
      !guideTextField(object, "markdown", page.markdown, error)) {
    return unexpected(error);
  }
  QJsonArray keywords;
  if (!guideArrayField(object, "keywords", keywords, error)) return unexpected(error);
  for (const QJsonValue& keyword : keywords) page.keywords << guideElementText(keyword);
  return page;
}

// Finds substrings, not words: " Plot " is reduced to "plot" and matches "Plotting". The body
// comes last, so it is lower-cased only when nothing shorter matched.
bool GuidePage::matches(const QString& query) const {
  const QString needle = query.trimmed().toLower();
  if (needle.isEmpty()) return true;
  if (title.toLower().contains(needle) || summary.toLower().contains(needle)) return true;
  for (const QString& keyword : keywords) {
    if (keyword.toLower().contains(needle)) return true;
  }
  return markdown.toLower().contains(needle);
}

Expected<GuideContent, QString> GuideContent::parse(const QByteArray& json) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return unexpected(QStringLiteral("The guide is not valid JSON: ") + parseError.errorString());
  }
  if (!document.isObject()) return unexpected(QStringLiteral("The guide must be a JSON object."));
  const QJsonObject top = document.object();
  QString error;
  QJsonArray pages;
  QJsonArray sections;
  if (!guideArrayField(top, "pages", pages, error) || !guideArrayField(top, "sections", sections, error)) {
    return unexpected(error);
  }
  GuideContent content;
  for (const QJsonValue& value : pages) {
    if (!value.isObject()) return unexpected(QStringLiteral("Every guide page must be a JSON object."));
    Expected<GuidePage, QString> page = GuidePage::fromJson(value.toObject());
    if (!page) return unexpected(page.error());
    content.pages << std::move(page).value();
  }
  for (const QJsonValue& value : sections) content.sections << guideElementText(value);
  // With "sections" absent, null or empty, the names come from the pages in order of first
  // appearance: pages in B, A, B give B, A. Without this ordered() would return nothing.
  if (content.sections.isEmpty()) {
    for (const GuidePage& page : content.pages) {
      if (!content.sections.contains(page.section)) content.sections << page.section;
    }
  }
  return content;
}

Expected<GuideContent, QString> GuideContent::load() {
  if (guideCache()) return *guideCache();
  const QByteArray bytes = embeddedAsset(EmbeddedAsset::guide);
  if (bytes.isEmpty()) return unexpected(QStringLiteral("The guide asset is missing."));
  Expected<GuideContent, QString> parsed = parse(bytes);
  if (parsed) guideCache() = parsed.value();
  return parsed;
}

// Built from sections, so a name listed twice there yields its pages twice.
QList<GuidePage> GuideContent::ordered() const {
  QList<GuidePage> result;
  for (const QString& section : sections) result << inSection(section);
  return result;
}

// The comparison is exact, letter case included, and the pages keep the asset's order.
QList<GuidePage> GuideContent::inSection(const QString& section) const {
  QList<GuidePage> result;
  for (const GuidePage& page : pages) {
    if (page.section == section) result << page;
  }
  return result;
}

// If two pages share a slug, the first in the asset's order is the one returned.
std::optional<GuidePage> GuideContent::bySlug(const QString& slug) const {
  for (const GuidePage& page : pages) {
    if (page.slug == slug) return page;
  }
  return std::nullopt;
}

std::optional<QString> GuideContent::slugFromLink(const QString& link) {
  // "/docs/units/#si" gives "units", while "/docs/" and "/docs/Units" give none, because the slug
  // needs at least one character and only lower-case letters, digits and hyphens. The option lets
  // the fragment hold line breaks.
  static const QRegularExpression pattern(QStringLiteral("^/docs/([a-z0-9-]+)/?(#.*)?$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(link);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

}  // namespace kiv
