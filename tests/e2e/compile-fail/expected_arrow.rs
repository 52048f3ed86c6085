use zelk::{zelk_map, Map};

static CODES: Map<&str, u16> = zelk_map! {
    "ok" => 200,
    "not found" 404,
};

fn main() {
    let _ = CODES.len();
}
