-- The reservations' running figures worked out afresh from the reservations in the book, the
-- same text on both stores. Runs after reservation-figures.sql (or its server counterpart)
-- when a book of an older release is opened, and after a bulk write.

DELETE FROM ReservationStartFigures;
INSERT INTO ReservationStartFigures (Start, Reservations, MostGuests, LeastGuests)
SELECT Start, sum(Parties), max(Guests), min(Guests)
FROM (SELECT ReservationDate AS Start, count(*) AS Parties,
             coalesce(NoGuests, 0) * count(*) AS Guests
      FROM Reservation WHERE ReservationDate IS NOT NULL
      GROUP BY ReservationDate, coalesce(NoGuests, 0)) AS PartySizes
GROUP BY Start;

DELETE FROM ReservationMonthFigures;
INSERT INTO ReservationMonthFigures (Month, Reservations, Live)
SELECT substr(ReservationDate, 6, 2), count(*),
       sum(CASE WHEN ReservationStatusID <> 5 THEN 1 ELSE 0 END)
FROM Reservation WHERE ReservationDate IS NOT NULL
GROUP BY substr(ReservationDate, 6, 2);

DELETE FROM CustomerReservationCount;
INSERT INTO CustomerReservationCount (CustomerID, Reservations)
SELECT CustomerID, count(*) FROM Reservation WHERE CustomerID IS NOT NULL GROUP BY CustomerID;
