// Windows shows the input in no view: a mapped file cannot be cut short or replaced in place,
// and the server must stay free to save its campaign whenever it likes. The file is read.
#include "file_view.h"

namespace qel {

std::unique_ptr<FileView> FileView::Of(const InputHandle& /*file*/, std::int64_t /*size*/) {
  return nullptr;
}

FileView::~FileView() = default;

void FileView::Release(std::int64_t /*from*/, std::int64_t /*to*/) const {}

}  // namespace qel
