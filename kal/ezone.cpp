// The Ethereal zones' record.
#include "kal/ezone.h"

void EtherealZoneHandler::LightAllActive() {}
