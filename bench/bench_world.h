// The benchmarks' common starting world: every pool empty and the whole map flat temperate land,
// explored, at one height, with an ordinary planet around it.
#pragma once

void ClearToFlatWorld();
