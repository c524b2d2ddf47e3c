// The object record frame and the walker of the full parse.
#include <algorithm>
#include <cstring>

#include "db_parser.h"
#include "parse_failure.h"

namespace qel {

namespace {
constexpr std::string_view kFrameTagStart = ".?AV";
constexpr std::int32_t kPlausibleTagLengthMax = 64;

}  // namespace

std::int64_t CDBParser::NextPlausibleFrame(std::int64_t recordStart) {
  // A frame starting at X has its tag at X + 12, so look for the tag start from recordStart + 13.
  std::int64_t from = recordStart + 13;
  while (InputReaches(from)) {
    const std::int64_t tagAt = source_.Find(kFrameTagStart, from);
    if (tagAt < 0) break;
    const std::int64_t frame = tagAt - 12;
    const std::int32_t size = ReadNumber(frame + 8, 4);
    const std::int32_t tagLength = ReadNumber(frame + 12, 4);
    if (size >= 1 && size <= kInt16Max && tagLength >= 2 && tagLength <= kPlausibleTagLengthMax)
      return frame;
    from = tagAt + 1;
  }
  return source_.Size();  // the end, which a stream has reached by now
}

// Frames the record at dCursor and handles it by its class tag. Leaves dCursor on the next
// record, or where a decoder left it. A size of 0 cannot be walked and stops the pass; any
// other damage counts one error object and the walk goes on, always forward.
void CDBParser::ParseNextObject() {
  const std::int64_t r = dCursor;
  source_.KeepFrom(r);
  FrameHead head = HeadAt(r);
  const std::int32_t size = FrameSize(head);
  if (size == 0) Fail(r, "record size is 0; the walk cannot go on");
  if (size > kInt16Max) {
    ++dErrorObjects;
    dCursor = NextPlausibleFrame(r);
    Warn(r, "record size " + std::to_string(size) + " is over 32767; the walk resumes at byte " +
                std::to_string(dCursor));
    return;
  }
  const std::int64_t framedEnd = r + 8 + size;
  const std::int32_t tagLength = FrameTagLength(head);
  if (tagLength == 0 || tagLength > kInt16Max) {
    ++dErrorObjects;
    dCursor = framedEnd;
    Warn(r, (tagLength == 0 ? std::string("tag length is 0")
                            : "tag length " + std::to_string(tagLength) + " is over 32767") +
                "; the walk resumes at byte " + std::to_string(dCursor));
    NotePastEnd(r);
    return;
  }
  std::string scratch;
  const std::string_view tag = FrameTag(head, tagLength, scratch);
  dCursor = r + 14;

  try {
    switch (RowOf(ClassOfTag(tag)).walk) {
      case WalkStep::kDecodeMap:
        if (!ParseMapDesc(size, tag)) {
          dCursor = framedEnd;
          ++dErrorObjects;
        }
        break;
      case WalkStep::kDecodeCharacter:
        if (!ParseCharacter(size, tag)) {
          dCursor = framedEnd;
          ++dErrorObjects;
        }
        frmMainRef->YieldToWindow();
        break;
      case WalkStep::kCountShip:
        dCursor = framedEnd;
        ++dShipObjects;
        break;
      case WalkStep::kStepOver:
        dCursor = framedEnd;
        break;
      case WalkStep::kStepOverYield:
        frmMainRef->YieldToWindow();
        dCursor = framedEnd;
        break;
      case WalkStep::kErrorObject:
        ++dErrorObjects;
        dCursor = framedEnd;
        break;
    }
  } catch (const RecordError&) {
    // A merge that overflows: the record is an error object and gets no yield.
    ++dErrorObjects;
    dCursor = framedEnd;
  }
  NotePastEnd(r);
}

}  // namespace qel
