use zelk::{zelk_map, Map};

static UNITS: Map<char, u32> = zelk_map! { 'k' => 1000, 'M' => };

fn main() {
    let _ = UNITS.len();
}
