#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kiv {

class DocumentController;
enum class EditorPane;

// A rewrite of one line of a sheet's text.
using LineRewrite = std::function<QString(const QString& line)>;

// text with its 0-based line `line` rewritten; none when the line is not in the text or the
// rewrite leaves it as it was. Lines are separated by "\n".
std::optional<QString> textWithLineRewritten(const QString& text, int line, const LineRewrite& rewrite);

// Rewrites one line of a pane's sheet as one edit of the document controller: one undo step, the
// sheet marked changed and saved, and evaluated again like typing. The caret and selection keep
// their offsets while they still fit the new text, else the caret goes to its end. Nothing
// happens (and false comes back) when the line is not there, the rewrite changes nothing or
// fails.
bool updateEditorLine(DocumentController& controller, EditorPane pane, int line, const LineRewrite& rewrite);

}  // namespace kiv
