// The campaign header's fields rendered as the text of txtCampaignInfo.
#include "campaign_fields.h"

namespace qel {

namespace {

void Append(std::string& text, std::string_view value) { text += value; }
void Append(std::string& text, std::int32_t value) { text += std::to_string(value); }

// A list's items, each on a line of its own under the item label and its number from 1.
template <typename Item>
void AppendItems(std::string& text, std::string_view itemLabel, const std::vector<Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += "\r\n";
    text += itemLabel;
    text += std::to_string(i + 1);
    text += ": ";
    Append(text, items[i]);
  }
}

}  // namespace

std::string CampaignPaneText(const CampaignFields& fields) {
  std::string text;
  for (const CampaignField& field : fields) {
    if (&field != &fields.front()) text += "\r\n";
    text += field.label;
    switch (field.kind) {
      case CampaignFieldKind::kText:
        Append(text, field.text);
        break;
      case CampaignFieldKind::kNumber:
        Append(text, field.number);
        break;
      case CampaignFieldKind::kNames:
        Append(text, field.number);
        AppendItems(text, field.itemLabel, field.names);
        break;
      case CampaignFieldKind::kValues:
        Append(text, field.number);
        AppendItems(text, field.itemLabel, field.values);
        break;
    }
  }
  return text;
}

}  // namespace qel
