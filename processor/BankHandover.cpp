#include "ZQ418Processor.h"

void ZQ418Processor::submitBanks (const PatternBankBlob&) {}
PatternBankBlob ZQ418Processor::copyNewestBanks() const { return {}; }
