//! Iterators over the entries of the four table types.

use core::fmt;
use core::iter::FusedIterator;
use core::slice;

/// Forwards the iterator traits of a wrapper around `slice::Iter` to it,
/// mapping each element with `$map`.
macro_rules! slice_iterator {
    ($name:ident<$($param:ident),*>, $item:ty, |$e:ident| $map:expr) => {
        impl<'a, $($param),*> Iterator for $name<'a, $($param),*> {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.inner.next().map(|$e| $map)
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }

            #[inline]
            fn nth(&mut self, n: usize) -> Option<$item> {
                self.inner.nth(n).map(|$e| $map)
            }

            #[inline]
            fn count(self) -> usize {
                self.inner.len()
            }

            #[inline]
            fn last(mut self) -> Option<$item> {
                self.next_back()
            }
        }

        impl<'a, $($param),*> DoubleEndedIterator for $name<'a, $($param),*> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back().map(|$e| $map)
            }
        }

        impl<'a, $($param),*> ExactSizeIterator for $name<'a, $($param),*> {}

        impl<'a, $($param),*> FusedIterator for $name<'a, $($param),*> {}

        impl<'a, $($param),*> Clone for $name<'a, $($param),*> {
            #[inline]
            fn clone(&self) -> Self {
                $name { inner: self.inner.clone() }
            }
        }
    };
}

/// An iterator over the entries of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap), as `(&key, &value)` pairs.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::Map<char, u32> = zelk::zelk_map! { 'a' => 1 };
/// let mut it: zelk::Iter<'static, char, u32> = M.iter();
/// assert_eq!(it.next(), Some((&'a', &1)));
/// assert_eq!(it.next(), None);
/// # }
/// ```
pub struct Iter<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Iter<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Iter {
            inner: entries.iter(),
        }
    }
}

slice_iterator!(Iter<K, V>, (&'a K, &'a V), |e| (&e.0, &e.1));

impl<K: fmt::Debug, V: fmt::Debug> fmt::Debug for Iter<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the keys of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::Map<char, u32> = zelk::zelk_map! { 'a' => 1 };
/// let keys: zelk::Keys<'static, char, u32> = M.keys();
/// assert_eq!(keys.collect::<Vec<_>>(), [&'a']);
/// # }
/// ```
pub struct Keys<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Keys<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Keys {
            inner: entries.iter(),
        }
    }
}

slice_iterator!(Keys<K, V>, &'a K, |e| &e.0);

impl<K: fmt::Debug, V> fmt::Debug for Keys<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the values of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::Map<char, u32> = zelk::zelk_map! { 'a' => 1 };
/// let values: zelk::Values<'static, char, u32> = M.values();
/// assert_eq!(values.collect::<Vec<_>>(), [&1]);
/// # }
/// ```
pub struct Values<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Values<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Values {
            inner: entries.iter(),
        }
    }
}

slice_iterator!(Values<K, V>, &'a V, |e| &e.1);

impl<K, V: fmt::Debug> fmt::Debug for Values<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the elements of a [`Set`](crate::Set) or an
/// [`OrderedSet`](crate::OrderedSet).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static S: zelk::Set<u8> = zelk::zelk_set! { 7u8 };
/// let items: zelk::SetIter<'static, u8> = S.iter();
/// assert_eq!(items.collect::<Vec<_>>(), [&7]);
/// # }
/// ```
pub struct SetIter<'a, T> {
    inner: slice::Iter<'a, (T, ())>,
}

impl<'a, T> SetIter<'a, T> {
    #[inline]
    pub(crate) fn new(entries: &'a [(T, ())]) -> Self {
        SetIter {
            inner: entries.iter(),
        }
    }
}

slice_iterator!(SetIter<T>, &'a T, |e| &e.0);

impl<T: fmt::Debug> fmt::Debug for SetIter<'_, T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// What the set operations need of the other set: a lookup. Implemented for
/// [`Set`](crate::Set) and [`OrderedSet`](crate::OrderedSet) only.
mod sealed {
    pub trait Lookup<T> {
        fn has(&self, value: &T) -> bool;
    }
}

pub(crate) use sealed::Lookup;

/// The elements of one set that another does not hold, in the first set's
/// iteration order: [`Set::difference`](crate::Set::difference) and
/// [`OrderedSet::difference`](crate::OrderedSet::difference). `S` is the set
/// type of the other set.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 1u8, 2u8, 3u8 };
/// static B: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 2u8 };
/// let only_a: zelk::Difference<u8, zelk::OrderedSet<u8>> = A.difference(&B);
/// assert_eq!(only_a.collect::<Vec<_>>(), [&1, &3]);
/// # }
/// ```
pub struct Difference<T: 'static, S> {
    iter: SetIter<'static, T>,
    other: S,
}

impl<T, S> Difference<T, S> {
    #[inline]
    pub(crate) fn new(iter: SetIter<'static, T>, other: S) -> Self {
        Difference { iter, other }
    }
}

impl<T, S: Lookup<T>> Iterator for Difference<T, S> {
    type Item = &'static T;

    #[inline]
    fn next(&mut self) -> Option<&'static T> {
        let other = &self.other;
        self.iter.find(|v| !other.has(v))
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        (0, self.iter.size_hint().1)
    }
}

impl<T, S: Lookup<T>> FusedIterator for Difference<T, S> {}

impl<T, S: Copy> Clone for Difference<T, S> {
    #[inline]
    fn clone(&self) -> Self {
        Difference {
            iter: self.iter.clone(),
            other: self.other,
        }
    }
}

impl<T: fmt::Debug, S: Lookup<T> + Copy> fmt::Debug for Difference<T, S> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// The elements of one set that another holds too, in the first set's
/// iteration order: [`Set::intersection`](crate::Set::intersection) and
/// [`OrderedSet::intersection`](crate::OrderedSet::intersection).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 1u8, 2u8, 3u8 };
/// static B: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 3u8, 2u8, 9u8 };
/// let both: zelk::Intersection<u8, zelk::OrderedSet<u8>> = A.intersection(&B);
/// assert_eq!(both.collect::<Vec<_>>(), [&2, &3]);
/// # }
/// ```
pub struct Intersection<T: 'static, S> {
    iter: SetIter<'static, T>,
    other: S,
}

impl<T, S> Intersection<T, S> {
    #[inline]
    pub(crate) fn new(iter: SetIter<'static, T>, other: S) -> Self {
        Intersection { iter, other }
    }
}

impl<T, S: Lookup<T>> Iterator for Intersection<T, S> {
    type Item = &'static T;

    #[inline]
    fn next(&mut self) -> Option<&'static T> {
        let other = &self.other;
        self.iter.find(|v| other.has(v))
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        (0, self.iter.size_hint().1)
    }
}

impl<T, S: Lookup<T>> FusedIterator for Intersection<T, S> {}

impl<T, S: Copy> Clone for Intersection<T, S> {
    #[inline]
    fn clone(&self) -> Self {
        Intersection {
            iter: self.iter.clone(),
            other: self.other,
        }
    }
}

impl<T: fmt::Debug, S: Lookup<T> + Copy> fmt::Debug for Intersection<T, S> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// The elements that one of two sets holds but not the other: those of the
/// first set in its order, then those of the second in its order.
/// [`Set::symmetric_difference`](crate::Set::symmetric_difference) and
/// [`OrderedSet::symmetric_difference`](crate::OrderedSet::symmetric_difference).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 1u8, 2u8, 3u8 };
/// static B: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 4u8, 3u8 };
/// let either: zelk::SymmetricDifference<u8, zelk::OrderedSet<u8>> = A.symmetric_difference(&B);
/// assert_eq!(either.collect::<Vec<_>>(), [&1, &2, &4]);
/// # }
/// ```
pub struct SymmetricDifference<T: 'static, S> {
    first: Difference<T, S>,
    second: Difference<T, S>,
}

impl<T, S> SymmetricDifference<T, S> {
    #[inline]
    pub(crate) fn new(first: Difference<T, S>, second: Difference<T, S>) -> Self {
        SymmetricDifference { first, second }
    }
}

impl<T, S: Lookup<T>> Iterator for SymmetricDifference<T, S> {
    type Item = &'static T;

    #[inline]
    fn next(&mut self) -> Option<&'static T> {
        self.first.next().or_else(|| self.second.next())
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        let upper = match (self.first.size_hint().1, self.second.size_hint().1) {
            (Some(a), Some(b)) => a.checked_add(b),
            _ => None,
        };
        (0, upper)
    }
}

impl<T, S: Lookup<T>> FusedIterator for SymmetricDifference<T, S> {}

impl<T, S: Copy> Clone for SymmetricDifference<T, S> {
    #[inline]
    fn clone(&self) -> Self {
        SymmetricDifference {
            first: self.first.clone(),
            second: self.second.clone(),
        }
    }
}

impl<T: fmt::Debug, S: Lookup<T> + Copy> fmt::Debug for SymmetricDifference<T, S> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// The elements that either of two sets holds, each once: those of the
/// first set in its order, then those of the second that the first does not
/// hold, in the second's order. [`Set::union`](crate::Set::union) and
/// [`OrderedSet::union`](crate::OrderedSet::union).
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 1u8, 2u8 };
/// static B: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! { 3u8, 2u8 };
/// let all: zelk::Union<u8, zelk::OrderedSet<u8>> = A.union(&B);
/// assert_eq!(all.collect::<Vec<_>>(), [&1, &2, &3]);
/// # }
/// ```
pub struct Union<T: 'static, S> {
    first: SetIter<'static, T>,
    rest: Difference<T, S>,
}

impl<T, S> Union<T, S> {
    #[inline]
    pub(crate) fn new(first: SetIter<'static, T>, rest: Difference<T, S>) -> Self {
        Union { first, rest }
    }
}

impl<T, S: Lookup<T>> Iterator for Union<T, S> {
    type Item = &'static T;

    #[inline]
    fn next(&mut self) -> Option<&'static T> {
        self.first.next().or_else(|| self.rest.next())
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        let first = self.first.len();
        let upper = self
            .rest
            .size_hint()
            .1
            .and_then(|rest| first.checked_add(rest));
        (first, upper)
    }
}

impl<T, S: Lookup<T>> FusedIterator for Union<T, S> {}

impl<T, S: Copy> Clone for Union<T, S> {
    #[inline]
    fn clone(&self) -> Self {
        Union {
            first: self.first.clone(),
            rest: self.rest.clone(),
        }
    }
}

impl<T: fmt::Debug, S: Lookup<T> + Copy> fmt::Debug for Union<T, S> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}
