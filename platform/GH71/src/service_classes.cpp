// The translator, the fuzzy matcher and the toolbar: small services whose lifecycle the
// modules drive and the journal shows.
#include <string>

#include "gh71/classes.h"
#include "object_journal.h"

namespace gh71 {

TranslatorClass::TranslatorClass() { JournalObject("TranslatorClass construct", this); }
TranslatorClass::~TranslatorClass() { JournalObject("TranslatorClass destroy", this); }
void TranslatorClass::Init() { JournalObject("TranslatorClass Init", this); }
void TranslatorClass::Kill() { JournalObject("TranslatorClass Kill", this); }

// The application's texts are already in the user's language; none has a translation.
std::string TranslatorClass::Translate(std::string_view text) const { return std::string(text); }

FuzzyClass::FuzzyClass() { JournalObject("FuzzyClass construct", this); }
FuzzyClass::~FuzzyClass() { JournalObject("FuzzyClass destroy", this); }
void FuzzyClass::Init() { JournalObject("FuzzyClass Init", this); }
void FuzzyClass::Kill() { JournalObject("FuzzyClass Kill", this); }

void FuzzyClass::SetOption(std::uint8_t option, std::uint8_t value) {
  JournalObject("FuzzyClass SetOption", this,
                "option=" + std::to_string(option) + " value=" + std::to_string(value));
}

ToolbarClass::ToolbarClass() { JournalObject("ToolbarClass construct", this); }
ToolbarClass::~ToolbarClass() { JournalObject("ToolbarClass destroy", this); }

}  // namespace gh71
