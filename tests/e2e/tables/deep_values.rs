// Values nested exactly as deep as the macros allow (256 levels, the
// limit of zelk_sys/cpp/macros/include/zelk/macros/limits.h), one form a key.
zelk_map! {
"parentheses" =>
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    ((((((((((((((((((((((((((((((((
    1
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    ))))))))))))))))))))))))))))))))
    )))))))))))))))))))))))))))))))),
"blocks" =>
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
    2
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
    }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}},
"bitwise nots" =>
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! 
    3,
"generic types" => core::mem::size_of::<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    Vec<Vec<Vec<Vec<Vec<Vec<Vec<
    u8
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >() as i32 - 20,
"matches" =>
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    match 0 { _ => match 0 { _ => match 0 { _ => match 0 { _ => 
    5
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } }
     } } } } } } } } } } } } } } } },
"else if chain" =>
    if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else if false { 0 }
    else { 6 },
}
