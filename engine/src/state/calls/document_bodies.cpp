// The bodies of the document load and save calls. Their failures are dropped: a load that fails
// answers the empty text, a save that fails answers false.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/documents/document_files.h"

namespace kiv {

std::string api_load_document(const calls::LoadDocument::Args& args) {
  Result<LoadedDocument> document = load_document_file(args.path);
  if (!document.ok()) return {};
  return serialize_loaded_document(*document);
}

bool api_save_document(const calls::SaveDocument::Args& args) {
  const DocumentSave document{args.content, args.results, args.sum, args.average};
  return save_document_file(args.path, document, document_format_from_word(args.format)).ok();
}

}  // namespace kiv
