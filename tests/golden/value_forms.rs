// Values of the forms that take attributes, which pass through unchanged;
// the half-typed sweep (host/tests/half_typed_test.cpp) cuts each of them.
zelk_map! {
    "struct" => S { x: 1, y: #[a] 2, ..S::DEFAULT },
    "tuple struct" => T { 0: 1, #[a] 1: 2 },
    "tuple" => (#[a] 1, [#[a] 2, 3], f(#[a] 4, 5)),
    "match" => match v { #![a] #[a] S { #[a] x, y: 0, .. } => x, T { 0: a, .. } | T { 1: a, .. } => a, _ => 0 },
    "block" => { #![a] #[a] let S { x, .. } = v; let (a, b): (u8, u8) = (1, 2); x + a + b },
    "closure" => |#[a] S { x, .. }: S, (a, b): (u8, u8)| -> u8 { x + a + b },
    "if let" => if let S { x: 1, .. } = v { 1 } else { 2 },
    "while let" => { while let Some(S { x, .. }) = it.next() { n += x; } n },
    "generic" => f::<Vec<u8>, 3>(Vec::<u8>::new()),
    "labelled" => 'a: loop { break 'a 1; },
    "doc" => S {
        /// the field's doc comment
        x: 1,
    },
}
