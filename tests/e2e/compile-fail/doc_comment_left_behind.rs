use zelk::{zelk_map, Map};

struct Point {
    x: i32,
}

static POINTS: Map<&str, Point> = zelk_map! {
    "origin" => Point { x: 0, /// a doc comment left behind
    },
};

fn main() {
    let _ = POINTS.len();
}
