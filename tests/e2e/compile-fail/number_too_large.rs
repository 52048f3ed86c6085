use zelk::{zelk_map, Map};

static SMALL: Map<u8, &str> = zelk_map! { 255u8 => "max", 256u8 => "too big" };

fn main() {
    let _ = SMALL.len();
}
