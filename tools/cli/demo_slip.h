// The delivery slip of `kestrel demo`: a document template as the host uploads it
// (UploadTemplate's Sections) and the data of one order as the host prints it
// (PrintTemplateDocument's TemplateParameters), both in the JSON form of host values.
#pragma once

#include <nlohmann/json.hpp>

namespace cli {

// The template's number and description in the demonstration.
constexpr int kSlipTemplateNumber = 1;
constexpr const char *kSlipTemplateDescription = "Слип доставки";

// Sections "Шапка" (title and order number), "Позиция" (one item: name wrapped over two rows,
// quantity, sum), "Итог" (total and the VAT in it, computed by the template) and "Подвал"
// (address, courier, a line for the signature).
nlohmann::json SlipTemplate();
// One order of two items for SlipTemplate.
nlohmann::json SlipData();

}  // namespace cli
