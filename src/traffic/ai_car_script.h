// The crossing car's driver: see traffic/car_driver.h.
#pragma once

#include "traffic/car_driver.h"
