// CDBParser: set-up, dispatch of a pass and opening the input file.
#include "db_parser.h"

#include "input_file.h"
#include "parse_failure.h"

namespace qel {

void CDBParser::Init(IMainWindowSurface* frmMainRef_, const void* /*prgProgressRef*/,
                     std::string FileName) {
  frmMainRef = frmMainRef_ ? frmMainRef_ : &noWindow_;
  sFileName = std::move(FileName);
  if (sFileName.size() > 1) boInitialized = true;
  PlayerCollection_ = std::make_shared<PlayerCollection>();
}

void CDBParser::ParseFile(std::string_view ParseType) {
  if (!boInitialized) {
    ShowMessage("Error: Parse engire not intialized", MessageIcon::Error);
    return;
  }
  OpenInputFile();
  RunPass(ParseType);
}

void CDBParser::ParseBytes(std::string_view ParseType, std::string_view bytes) {
  ParseSource(ParseType, ByteSource(bytes));
}

void CDBParser::ParseSource(std::string_view ParseType, ByteSource input) {
  if (!boInitialized) {
    ShowMessage("Error: Parse engire not intialized", MessageIcon::Error);
    return;
  }
  input_.reset();
  inputOpenedAs_.reset();
  UseInput(std::move(input));
  RunPass(ParseType);
}

void CDBParser::RunPass(std::string_view ParseType) {
  struct Closer {
    CDBParser& parser;
    ~Closer() { parser.CloseInputFile(); }
  } closer{*this};
  if (ParseType == "Full") {
    ParseFull();
  } else if (ParseType == "FilterDB") {
    FilterDatabase();
  }
}

void CDBParser::OpenInputFile() {
  CloseInputFile();
  input_ = std::make_unique<InputFile>(sFileName);
  inputOpenedAs_ = input_->Opened();
  UseInput(input_->Streaming(viewInput_));
}

void CDBParser::UseInput(ByteSource input) {
  source_ = std::move(input);
  dFileLen = source_.SizeKnown() ? source_.Size() : 0;
  pastEndWarned_ = false;
  nextProgress_ = 0;
}

void CDBParser::CloseInputFile() {
  source_ = ByteSource();
  input_.reset();
}

void CDBParser::Fail(std::optional<std::int64_t> offset, const std::string& reason) const {
  // A file cut short while it was read shows zeros where its bytes were: whatever they broke,
  // the change is the reason to give.
  CheckInputUnchanged();
  throw ParseFailure(sFileName, offset, reason);
}

// Warnings come only from a pass, which Init has given a surface (a silent one at least).
void CDBParser::Warn(std::int64_t offset, const std::string& reason) const {
  frmMainRef->Warning(ParseFailure::Compose(sFileName, offset, "warning: " + reason));
}

void CDBParser::ShowMessage(std::string_view text, MessageIcon icon) const {
  if (IMainWindowSurface* surface = frmMainRef ? frmMainRef : messageSurface_)
    surface->ShowMessage(text, icon);
}

void CDBParser::WarnPastEnd(std::int64_t recordStart) {
  pastEndWarned_ = true;
  // The end has been seen: a stream's length is known by now.
  Warn(recordStart, "the record reaches past the end of the file (" +
                        std::to_string(source_.Size()) + " bytes); the missing bytes read as zero");
}

}  // namespace qel
