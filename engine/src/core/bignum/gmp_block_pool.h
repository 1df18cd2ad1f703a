#pragma once

namespace kiv {

// Nearly every exact number of a sheet owns a limb or two, and moving an exact fraction gives its
// old place a fresh denominator: an evaluation makes and frees thousands of these tiny blocks, and
// the general allocator's slow paths then dominate it (more so when the records are freed on
// another thread than the one that made them). Installs GMP memory functions that keep freed
// blocks of up to two limbs on bounded per-thread free lists for the next number of that size.
// Larger blocks go to the general allocator as before, and every block is an ordinary allocation,
// so numbers made before the pool was installed are freed correctly too. Safe to call more than
// once.
void install_gmp_block_pool();

}  // namespace kiv
