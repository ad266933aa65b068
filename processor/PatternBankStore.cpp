#include "PatternBankStore.h"

void PatternBankStore::generate (float) {}
void PatternBankStore::writeTo (std::uint8_t*) const {}
void PatternBankStore::readFrom (const std::uint8_t*) {}
