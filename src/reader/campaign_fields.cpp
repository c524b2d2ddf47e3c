// The campaign header's fields rendered as the text of txtCampaignInfo.
#include "campaign_fields.h"

namespace qel {

namespace {

void AppendDecimal(std::string& text, std::int32_t value) { text += std::to_string(value); }

template <typename Item, typename Append>
void AppendItems(std::string& text, const CampaignField& field, const std::vector<Item>& items,
                 Append append) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += "\r\n";
    text += field.itemLabel;
    AppendDecimal(text, static_cast<std::int32_t>(i + 1));
    text += ": ";
    append(text, items[i]);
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
        text += field.text;
        break;
      case CampaignFieldKind::kNumber:
        AppendDecimal(text, field.number);
        break;
      case CampaignFieldKind::kNames:
        AppendDecimal(text, field.number);
        AppendItems(text, field, field.names,
                    [](std::string& out, const std::string& name) { out += name; });
        break;
      case CampaignFieldKind::kValues:
        AppendDecimal(text, field.number);
        AppendItems(text, field, field.values, AppendDecimal);
        break;
    }
  }
  return text;
}

}  // namespace qel
