// CDBParser: the parser over one database file, its state and the passes of the reader.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "byte_source.h"
#include "campaign_fields.h"
#include "class_tags.h"
#include "input_file.h"
#include "main_window_surface.h"
#include "null_surface.h"
#include "object_kind.h"
#include "player_collection.h"
#include "record_cursor.h"
#include "retention_counts.h"

namespace qel {

inline constexpr std::string_view kMapDescTag = TagOfClass(RecordClass::kMapDescription);
inline constexpr std::string_view kMapHexTag = TagOfClass(RecordClass::kMapHex);
inline constexpr std::string_view kCharacterTag = TagOfClass(RecordClass::kCharacter);
inline constexpr std::string_view kShipTag = TagOfClass(RecordClass::kShip);
inline constexpr std::string_view kTensionMatrixTag = TagOfClass(RecordClass::kTensionMatrix);
inline constexpr std::string_view kNewsStoryTag = TagOfClass(RecordClass::kNewsStory);
inline constexpr std::string_view kPreparedMissionsTag = TagOfClass(RecordClass::kPreparedMissions);

// An AI character whose retention value is below this is dropped by the filter pass.
inline constexpr std::int32_t kRetentionKept = 14;

// Largest value a length, count or size read from the file may take.
inline constexpr std::int32_t kInt16Max = 32767;

// One pass at a time over one input file, read forward as the pass goes. Failures that no routine
// handles leave ParseFile as ParseFailure; the input file is only ever read.
class CDBParser {
 public:
  // Boxes shown before Init (a parser that was never initialised) go to messageSurface.
  explicit CDBParser(IMainWindowSurface* messageSurface = nullptr)
      : messageSurface_(messageSurface) {}
  virtual ~CDBParser() = default;
  CDBParser(const CDBParser&) = delete;
  CDBParser& operator=(const CDBParser&) = delete;

  // Takes the window and the file for the next pass. A name of two or more characters makes the
  // parser ready for good; every call starts a new, empty roster. prgProgressRef is not used.
  void Init(IMainWindowSurface* frmMainRef, const void* prgProgressRef, std::string FileName);

  // "Full" runs the full parse, "FilterDB" the filter pass, any other text nothing (the file is
  // still opened and closed). Not ready: only the "Error: Parse engire not intialized" box.
  void ParseFile(std::string_view ParseType);

  // ParseFile reads the file through a view of it where the system offers one (the default),
  // or, with false, into memory in pieces as everywhere else. Both read the same bytes.
  void SetViewInput(bool view) { viewInput_ = view; }

  // The same pass over bytes already in memory in place of the file named in Init.
  void ParseBytes(std::string_view ParseType, std::string_view bytes);
  // The same over a source taken over as it is: standard input, read as it arrives, for the
  // full parse.
  void ParseSource(std::string_view ParseType, ByteSource input);

  // The roster of this parser; null before the first Init.
  const std::shared_ptr<PlayerCollection>& GetPlayerCollection() const { return PlayerCollection_; }

  bool IsInitialized() const { return boInitialized; }

  // The input file as the last pass opened it; none for bytes given in memory.
  const std::optional<FileStatus>& InputOpenedAs() const { return inputOpenedAs_; }

  // How many decoded AI characters hold each retention value: counted by every pass that decodes
  // characters, from zero at the start of a full parse.
  std::map<std::int32_t, std::int64_t> AIRetentionCounts() const { return aiRetention_.ByValue(); }

  // The campaign header as the last pass decoded it, field by field in the header's order: the
  // pane's text is rendered from it. A header that failed holds the fields read before the
  // failure (none when its lead text could not be read).
  const CampaignFields& CampaignHeaderFields() const { return campaignFields_; }

 private:
  CampaignFields campaignFields_;

 protected:
  // Opens sFileName and takes its length; the file is read as the pass goes. Throws
  // ParseFailure when it cannot.
  void OpenInputFile();
  void CloseInputFile();
  // Fails the pass when the input file no longer is the file as it was opened; nothing to check
  // for bytes given in memory.
  void CheckInputUnchanged() const {
    if (input_) input_->CheckUnchanged();
  }
  // Runs the pass named by ParseType over the open input and closes it.
  void RunPass(std::string_view ParseType);
  void UseInput(ByteSource input);

  // The n-byte unsigned little-endian number that ends just before 0-based offset endPos. A value
  // of 2^31 or more, or a byte before the start of the file, gives 0. The cursor does not move.
  std::int32_t ReadNumber(std::int64_t endPos, int n) const {
    return qel::ReadNumber(source_, endPos, n);
  }

  // The head of the frame at a record's start, read through the record's cursor: its size, its
  // tag length and its tag. The frame is nearly always inside the window, and is then read in
  // place.
  using FrameHead = RecordCursor;
  FrameHead HeadAt(std::int64_t recordStart) const { return {source_, recordStart}; }
  static std::int32_t FrameSize(FrameHead& head) { return head.Number(8); }
  static std::int32_t FrameTagLength(FrameHead& head) { return head.Number(12); }
  static std::string_view FrameTag(FrameHead& head, std::int32_t tagLength, std::string& scratch) {
    return head.Text(13, std::int64_t{tagLength} - 1, scratch);
  }

  // Decodes the campaign header into its fields and txtCampaignInfo and leaves dCursor on the
  // first record.
  void ParseCampaignHeader();
  // Frames the record at dCursor, hands it to its decoder or steps over it, counts it.
  void ParseNextObject();
  // Character record, entered at the hand-over position (record start + 14). True with the
  // cursor after what was consumed; false leaves the cursor for the caller to set. A merge that
  // overflows throws RecordError.
  bool ParseCharacter(std::int32_t size, std::string_view tag);
  // Map description and every map-hex record after it; entered at record start + 14. True with
  // the cursor after the last hex.
  bool ParseMapDesc(std::int32_t size, std::string_view tag);
  // One map-hex record at dCursor. Returns false when the record cannot be read (the map then
  // fails); sets tagMismatch when the tag is not the map-hex tag.
  bool ParseMapHex(bool& tagMismatch);
  // The full parse: header, every record, then the statistics and player texts.
  void ParseFull();
  // The filter pass; the cleaner provides it.
  virtual void FilterDatabase() {}

  // Stops the pass with "FILE: byte N: REASON".
  [[noreturn]] void Fail(std::optional<std::int64_t> offset, const std::string& reason) const;
  void Warn(std::int64_t offset, const std::string& reason) const;
  void ShowMessage(std::string_view text, MessageIcon icon) const;

  // Where the walk goes on after a frame whose size cannot be used: the next offset after
  // recordStart where a plausible frame begins, or the end of the file.
  std::int64_t NextPlausibleFrame(std::int64_t recordStart);

  // True while the input holds a byte at offset. A stream is read on until it has arrived or
  // the end has, whose length dFileLen then takes.
  bool InputReaches(std::int64_t offset) {
    if (offset < dFileLen) return true;
    const bool reaches = source_.Contains(offset, 1);
    if (source_.SizeKnown()) dFileLen = source_.Size();
    return reaches;
  }

  // Warns once per pass about a record that reaches past the end of the file.
  void NotePastEnd(std::int64_t recordStart) {
    if (!pastEndWarned_ &&
        ((dCursor > dFileLen && !InputReaches(dCursor - 1)) || source_.FirstPastEnd() >= 0))
      WarnPastEnd(recordStart);
  }
  void WarnPastEnd(std::int64_t recordStart);

  // Tells the window how far the walk is each time it passes another step of the file: often
  // enough for a progress line, rarely enough to cost nothing. Of a stream, only the bytes read.
  void NoteProgress(std::int64_t position) {
    if (position < nextProgress_) return;
    nextProgress_ = position + kProgressStep;
    frmMainRef->Progress("Reading", position, source_.Streamed() ? kTotalUnknown : dFileLen);
  }
  static constexpr std::int64_t kProgressStep = std::int64_t{1} << 20;
  std::int64_t nextProgress_ = 0;

  IMainWindowSurface* messageSurface_ = nullptr;  // not owned
  std::unique_ptr<InputFile> input_;              // the file source_ reads, while one is open
  std::optional<FileStatus> inputOpenedAs_;       // kept after the file is closed
  ByteSource source_;
  bool pastEndWarned_ = false;
  bool viewInput_ = true;

  std::int64_t dCursor = 0;
  // The input's length: 0 for a stream until its end has arrived (see InputReaches).
  std::int64_t dFileLen = 0;
  IMainWindowSurface* frmMainRef = nullptr;  // not owned: the window outlives its parser
  NullSurface noWindow_;                     // what frmMainRef is when Init was given none
  bool boInitialized = false;
  std::string sFileName;
  std::int64_t iHumanChars = 0;
  std::int64_t iAIChars = 0;
  std::int64_t dShipObjects = 0;
  std::int64_t dErrorObjects = 0;
  RetentionCounts aiRetention_;
  std::shared_ptr<PlayerCollection> PlayerCollection_;
  // False: the roster keeps only each account's name and sums, for a pass that needs the merge
  // rule but never the texts.
  bool rosterTextsWanted_ = true;
  bool boRemove = false;
  std::int32_t lObjectKind = 0;
  // What identifies the character ParseCharacter decoded last to a person, and its retention.
  struct DecodedCharacter {
    std::int64_t nameAt = 0;  // 0: no name decoded
    std::int32_t nameLength = 0;
    std::int32_t retention = 0;
  } lastCharacter_;
};

}  // namespace qel
